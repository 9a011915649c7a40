// The string table of the product's resource module. Add a string by adding
// one line {number, text} in the block of its area; the numbers must stay
// unique (the table test checks it). Texts with "%s" are formatted by their
// callers with the inserts named in the comment.

#include "platform/product/ui/WelkoResources.h"

#include <iterator>
#include <vector>

namespace xq::product::res {

namespace {

struct StringEntry {
    UINT id;
    const char* text;
};

const StringEntry kStrings[] = {
    // --- general
    {189, "No project is open."},
    {7916, "Torvik"},                                          // caption of the progress window and of the simulator

    // --- editable grids: context menu
    {1025, "Cu&t"},
    {1026, "&Copy"},
    {1027, "&Paste"},

    // --- power-source choice
    {1533, "The drawing %1 cannot be used."},                  // FormatMessage insert: drawing name

    // --- power-source command (texts that start with "\n" are command-line lines)
    {7921, "\nPick the line-number symbol of pole %1: "},       // FormatMessage insert: pole ("S3")
    {7922, "The picked pole starts a power source already.\nChange the colour of that power source?"},
    {7923, "\nThe picked symbol is a pole of a power source already."},
    {7924, "\nThe attribute %s could not be written."},         // tag
    {7925, "\nThe power source (%s) was changed."},             // tag
    {7926, "\nThe poles of the power source (%s) were written."}, // tag

    // --- through-pin commands
    {8326, "\nPick the first terminal of %1: "},                // FormatMessage insert: NAME
    {8327, "\nThe picked object is not a terminal symbol."},
    {8328, "\nThe picked terminal belongs to another device. Pick a terminal of %1: "}, // NAME
    {8329, "\nPick the second terminal of %1: "},               // NAME
    {8330, "\nThat is the first one again."},
    {8331, "\nPick the first pin of %1: "},                     // NAME
    {8332, "\n%1 has no pin at the picked point."},             // NAME
    {8333, "\nPick the second pin of %1: "},                    // NAME
    {8334, "\nPick the symbol whose pins are joined: "},
    {8335, "\nThe picked object is not a block reference."},
    {8336, "\nThe through pins of %1 were written."},           // NAME
    {8337, "\n%d through-pin lines were drawn."},               // number of lines
    {8338, "\nNo through-pin line was drawn."},
    {8339, "\nThere are no through-pin lines to clear."},
    {8340, "\nThe through-pin lines were cleared."},
    {8341, "\nThe pin %1 cannot be linked: another pin of the symbol ends in the same character."}, // pin name
    {8342, "\nThe terminal cannot be linked: its CN_NAME or PIN1 is empty or holds \",\", \":\" or the name separator."},
    {8343, "\nThe through pins of %1 could not be written; nothing was linked."}, // NAME

    // --- drawing checks: registration titles
    {7886, "Relay sequence simulator"},                       // group of every check item
    {7887, "Selector-switch contact positions"},               // check 7001
    {7891, "Touching wiring of different power sources"},      // check 7002
    {7893, "Three-pin symbols on power-source wiring"},        // check 7003
    {8025, "Timer settings of coils and contacts"},            // check 7004

    // --- drawing checks: fault messages
    {7888, "A selector-switch contact has no NAME."},
    {7889, "%s %s: selector-switch contact %s has no position (OPTION1)."},             // sheet, zone, NAME
    {7890, "%s %s: selector-switch contact %s: position %s is not one of its switch's positions."}, // sheet, zone, NAME, OPTION1
    {7892, "Terminal %s joins wiring of different power sources."},                     // terminal text
    {7895, "Wiring %s touches wiring of another power source."},                       // group text
    {8022, "A timer coil or contact has an unusable delay (SETTING1 is neither 0 nor a positive delay)."},
    {8023, "A timer coil or contact has no delay (SETTING1 is empty or 0)."},
    {8024, "A timer contact has no usable delay (SETTING1) and no coil of the same device and NAME."},
    {8093, "%s %s: %s (%s) has three pins but is neither a changeover contact nor a terminal."}, // sheet, zone, NAME, kind
    {8265, "%s: wiring joins both buses of a power source without a sequence symbol."},     // source key
    {7904, "Two poles of a power source are joined directly."},

    // --- drawing checks: the run started by the check command
    {7918, "Relay sequence simulator: drawing checks"},        // title of the result list
    {7919, "Checks of the control circuit"},                   // subtitle
    {7920, "Checks the simulator's symbol settings and the wiring of the power sources in the chosen drawings."},

    // --- library entry

    // --- time chart
    {9001, "The marks block %1 was refused: %2"},              // block name, what does not fit
    {9002, "The time-chart table %s could not be written; the viewer is not started."}, // path
    // --- list exports
    {9040, "The sheet could not be written to %1."},           // FormatMessage insert: the file's path

    // --- add-in tools
    {223, "The tool is still running. Close it before starting it again."},
    {9005, "Add-in tool refused: %s"},                         // what was refused and why
    {9006, "Add-in job file refused: %s"},                     // file:line: what is wrong

    // --- symbol kinds as shown to the user
    {7952, "Make contact"},
    {7953, "Break contact"},
    {7954, "Changeover contact"},
    {7955, "On-delay timer make contact"},
    {7956, "On-delay timer break contact"},
    {7957, "On-delay timer changeover contact"},
    {7958, "Off-delay timer make contact"},
    {7959, "Off-delay timer break contact"},
    {7960, "Off-delay timer changeover contact"},
    {7961, "On/off-delay timer make contact"},
    {7962, "On/off-delay timer break contact"},
    {7963, "On/off-delay timer changeover contact"},
    {7964, "Keep relay make contact"},
    {7965, "Keep relay break contact"},
    {7966, "Keep relay changeover contact"},
    {7967, "Breaker auxiliary make contact"},
    {7968, "Breaker auxiliary break contact"},
    {7969, "Breaker auxiliary changeover contact"},
    {7970, "Breaker alarm make contact"},
    {7971, "Breaker alarm break contact"},
    {7972, "Breaker alarm changeover contact"},
    {7973, "Main make contact"},
    {7974, "Main break contact"},
    {7975, "Two-pole main make contact"},
    {7976, "Two-pole main break contact"},
    {7977, "Three-pole main make contact"},
    {7978, "Three-pole main break contact"},
    {7979, "Four-pole main make contact"},
    {7980, "Selector switch make contact"},
    {7981, "Selector switch break contact"},
    {7982, "Selector switch changeover contact"},
    {7983, "Selector switch (multi-position)"},
    {7984, "Cam switch"},
    {7985, "Cam switch (momentary)"},
    {7986, "Cam switch (alternate)"},
    {8039, "Coil"},
    {8040, "Keep relay RESET coil"},
    {8041, "Keep relay SET coil"},
    {7941, "Liquid-level relay"},
    {8042, "Push button make"},
    {8043, "Push button break"},
    {8044, "Limit switch make"},
    {8045, "Limit switch break"},
    {8047, "Push button with contacts"},

    // --- small dialogs of the simulator
    {4972, "Current drawing"},                                 // drawing scope, item 0
    {4973, "Chosen drawings"},                                 // item 1
    {4974, "All drawings"},                                    // item 2
    {7932, "Coils"},                                           // kind filter, item 0
    {7933, "Contacts"},                                        // item 1
    {7934, "Other symbols"},                                   // item 2

    // --- option pages
    {7935, "Colour code"},                                     // lamp grid column 1
    {7936, "Description"},                                     // lamp grid column 2
    {7937, "Colour number"},                                   // lamp grid column 3
    {8001, "Give the colour number as a whole number from 1 to 255 (the colour dialog also takes 256, ByLayer)."},
    {8073, "The lamp colour code is empty."},
    {8074, "The lamp colour [%s] is given more than once."},   // code of the first row
    {5447, "Symbols"},                                         // short-check tab 0
    {5527, "Device names"},                                    // short-check tab 1

    // --- attribute-setting commands and their dialogs
    {7896, "Timer delay (coils)"},                             // delay dialog caption, coil
    {7897, "Timer delay (contacts)"},                          // contact
    {7898, "Cam switch positions (coil)"},                     // cam dialog caption, coil
    {7899, "Cam switch position (contacts)"},                  // contact
    {7900, "momentary"},                                       // insert %1 of 7909
    {7901, "alternate"},
    {7902, "selected"},                                        // insert %1 of 8034
    {7903, "picked"},
    {7906, "Select the timer coils:"},
    {7907, "Select the timer contacts:"},
    {7908, "Pick the cam switch coil:"},
    {7909, "Pick the %1 cam switch contact of the position %2:"}, // FormatMessage inserts: 7900/7901, position
    {7911, "The attributes have been written."},
    {7913, "min"},                                             // minutes: delay unit item 1, time unit
    {7914, "(new positions)"},                                 // placeholder item of the cam dialog
    {8002, "Break before make"},                               // cam break order, item 0
    {8003, "Make before break"},                               // item 1
    {8004, "Push button, make contact (A)"},
    {8005, "Push button, break contact (B)"},
    {8247, "Push button, changeover contact (C)"},
    {8006, "Limit switch, make contact (A)"},
    {8007, "Limit switch, break contact (B)"},
    {8248, "Limit switch, changeover contact (C)"},
    {8008, "Push-button contact form"},                        // contact form dialog caption
    {8009, "Limit-switch contact form"},
    {8010, "Symbol definition"},                               // caption of the change question
    {8011, "In a drawing that defines a symbol only the push-button and limit-switch commands can be used."},
    {8012, "The symbol definition has been changed."},
    {8013, "The symbol definition could not be changed."},
    {8014, "Push-button coil"},
    {8015, "Limit-switch coil"},
    {8016, "The definition holds %1."},                        // FormatMessage insert: OPTION1=current
    {8017, "Change it to %1?"},                                // FormatMessage insert: OPTION1=new
    {8018, "The drawing has no IDENT attribute definition."},
    {8019, "The symbol defined in this drawing is not a coil."},
    {8020, "The symbol defined in this drawing is neither a contact nor a sequence symbol."},
    {8021, "An attribute definition could not be opened for writing."},
    {8026, "Select the push-button coils:"},
    {8027, "Select the push-button contacts:"},
    {8028, "Select the limit-switch coils:"},
    {8029, "Select the limit-switch contacts:"},
    {8030, "Pick the keep-relay coil:"},
    {8031, "Pick the liquid-level relay:"},
    {8032, "The picked object is not a symbol."},
    {8033, "A symbol is not of the kind this command sets."},
    {8034, "A %1 coil has a PIN1 attribute: it is not the operating part of a switch."}, // insert: 7902/7903
    {8035, "A timer contact belongs to a device that cannot take a delay."},
    {8036, "A timer coil belongs to a device that cannot take a delay."},
    {8037, "The keep-relay coil has no PIN3 attribute."},
    {8038, "The keep-relay coil has no attribute for %1."},   // FormatMessage insert: Pin<n>
    {8246, "Form C was chosen for a contact that is not a changeover contact."},
    {8249, "The attributes of a symbol could not be written."},
    {8076, "%d position lists have been saved."},              // printf: the number of lists
    {3051, "The position lists could not be saved."},

    // --- operation file
    {7927, "The operation file has been saved."},
    // display presets
    {7928, "No display preset was stored: no page has symbols picked."},
    {9020, "The display preset has been stored."},
    // --- simulator main window
    {7912, " s"},                                              // unit after the next interval
    {7943, "Select the symbols whose routes the page shows:"},
    {4249, "Pick a symbol:"},
    {7946, "The operation file has been replayed."},
    {7947, "The operation file has no operations to replay."},
    {7948, "No cell matches the find text."},
    {7949, "The operation file %s could not be written."},      // path
    {7950, "The user settings could not be written to %s."},  // path
    {7951, "Restore"},
    {7987, "Element %d"},                                      // element number
    {7988, "Kind"},
    {7989, "State"},
    {7990, "Row"},
    {7991, "Load"},                                            // load modes: a plain load
    {7992, "Buzzer"},
    {7993, "Lamp"},
    {8046, "Motor"},
    {8244, "Solenoid valve"},
    {8048, "Conducts"},
    {8049, "Power source"},
    {8075, "The picked symbol belongs to no power source."},
    {8077, "The symbol stands only in hidden rows.\nShow all rows of the page first."},
    {8164, "&Watch"},
    {8165, "&Watch window"},
    {8166, "&Load watch list..."},
    {8167, "&Save watch list..."},
    {8168, "&Clear watch list"},
    {8169, "Watch..."},
    {8170, "%1, line %2: a watch list line needs seven fields separated by TAB; the line is passed over."},
    {8171, "The watch list %1 could not be read: %2"},
    {8172, "%1: [Watch] %2=%3 cannot be used; the default is kept."},
    {8173, "The annotation style is passed over: %1"},
    {8174, "The watch list %s could not be written."},                // path
    {8175, "Watching needs a project of data version 20.0 or later."},
    {8245, "Parent coil"},
    {1376, "Close the simulator?"},
};

} // namespace

void AddStrings(XqModule& module) {
    for (const StringEntry& e : kStrings) module.strings.emplace(e.id, e.text);
}

std::vector<UINT> StringTableIds() {
    std::vector<UINT> ids;
    ids.reserve(std::size(kStrings));
    for (const StringEntry& e : kStrings) ids.push_back(e.id);
    return ids;
}

} // namespace xq::product::res
