// Built into this test program so that its tests answer the power-source
// choice's real dialogs through the scripted user (the user interface lies
// above the extraction and is not linked here otherwise).
#include "ui/DlgPharse.cpp"
