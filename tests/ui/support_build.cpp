// The test builders, compiled once for the ui tests.
#include "support/SymbolDrawingBuilder.cpp"
