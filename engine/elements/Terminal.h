#pragma once
// A terminal: a contact of break form without a coil, so it stays closed.

#include "engine/elements/Contact.h"

class CTerm : public CCont {
public:
    CTerm(std::string name, SymKey key);

    void WriteLabelCells(CSpreadSheet* grid) override;
};
