#pragma once
// One operation of an operation file waiting in the replay queue of the main
// window, and the queue itself (front first).

#include <string>
#include <vector>

struct OprEvent {
    std::string pageName;         // file title of the element's drawing
    bool intervalEmpty = false;   // the operation-interval field is present and empty
    std::string sourceDefinition; // "phase wires" of the line's source id; "" when undefined
    std::string deviceName;       // panel, unit and device joined by FormatDeviceName
    std::string kind;             // kind text; "電源" for a power source
    std::string state;            // state text ("ON"/"OFF" for a power source)
    double operationInterval = 0.0; // the logged step of the operation
    double eventInterval = 0.0;
    std::string folder;           // the drawing folder the file was read for
    std::string handle;           // the element's handle text
};

using OprEventQueue = std::vector<OprEvent>;

// Member-wise copy and release of one event.
inline void CopyOprEvent(OprEvent& to, const OprEvent& from) { to = from; }
inline void DestroyOprEvent(OprEvent& event) { event = OprEvent{}; }
