#pragma once
// Opening "MerixTorvik.ini" of the current project for writing one of its
// sections: the option pages clear the section, write every key of it and
// save the file.

#include "platform/product/project/WelkoSettings.h"

#include <memory>
#include <string>

struct SettingsDocumentCloser {
    void operator()(SettingsDocument* document) const { WELKOPM_SettingsDocDestroy(document); }
};
using SettingsDocumentHandle = std::unique_ptr<SettingsDocument, SettingsDocumentCloser>;

// The project's file loaded (or a new document when it cannot be loaded)
// with the section selected and cleared; null when there is no valid
// current project, its settings folder does not exist, or the file or the
// section cannot be opened. Nothing is written until the caller saves.
SettingsDocumentHandle OpenProjectSettingsSection(const std::string& section);
