#pragma once
// The library's own resources: the panel-operation dialog (template 227)
// and its two button faces (bitmaps 1000 pressed, 1001 released).

struct XqModule;

// Adds them to the module, leaving entries already there as they are.
void AddPanelDialogResources(XqModule& module);
