#pragma once
// The records of power-source poles and power sources that the extraction
// store keeps: the poles read while symbols are classified and the sources
// paired from them (and chosen by the user).

#include <string>
#include <vector>

// One pole of a power source: a line-number symbol (IDENT "LNO") carrying a
// PS2 or PS3 attribute.
struct PowerSourceTerminal {
    std::string label;          // the PS2/PS3 value up to its first ","
    std::string lineNumberText; // names the pole in the source list
    std::string drawingPath;
    std::string handle;
    int colour = 6;             // colour index of the pole
    const char* net = nullptr;  // the net the pole stands on (pooled); null until the nets are built
};

// One power source: two poles in the order S, D, or three in the order R, S, T.
struct PowerSourceDefinition {
    std::vector<PowerSourceTerminal> poles;
};
