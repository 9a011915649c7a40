#pragma once
// A numbered text of the resource module with its inserts (%1, %2 ...)
// filled in; the text as it stands when it cannot be formatted.

#include "foundation/ResourceText.h"

#include <string>
#include <utility>

template <class... Args>
std::string FormatResourceText(UINT id, Args&&... arguments) {
    std::string text;
    if (FormatResourceMessage(text, static_cast<DWORD>(kResourceTextBufferSize * 4), id,
                              std::forward<Args>(arguments)...) == 0)
        text = LoadResourceText(id);
    return text;
}
