#pragma once
// The attributes an attribute-setting command writes: attribute tag (compared
// exactly) to a list of values; a tag is written with the first value of its
// list. Also the symbol families the commands tell apart.

#include <map>
#include <string>
#include <vector>

using AttributeMap = std::map<std::string, std::vector<std::string>>;

// The symbol families of the attribute-setting commands.
enum SetAtrFamily : int {
    kFamilyCamSwitch = 0,
    kFamilyPushButton = 1,
    kFamilyLimitSwitch = 2,
    kFamilyDelay = 3,
    kFamilyKeepRelay = 4,
    kFamilyLiquidLevel = 5,
};

// The first value of the tag; "" when the map has none.
inline std::string FirstAttributeValue(const AttributeMap& map, const std::string& tag) {
    auto it = map.find(tag);
    return it == map.end() || it->second.empty() ? std::string() : it->second.front();
}
