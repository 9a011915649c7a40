#include "support/SymbolDrawingBuilder.cpp"
