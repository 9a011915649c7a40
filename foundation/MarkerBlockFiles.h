#pragma once
// The files the product's settings name for marker blocks, each name looked
// up in the settings once in the lifetime of the object (a refresh of the
// drawing display marks every lit lamp with the same block).

#include <map>
#include <optional>
#include <string>

class MarkerBlockFiles {
public:
    // The block's file as WELKOPSM_SettingTextByName gives it; false when
    // the settings name none.
    bool Find(const std::string& blockName, std::string& file);

private:
    std::map<std::string, std::optional<std::string>> m_files;
};
