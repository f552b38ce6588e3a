// One item of a drop-down list.
#pragma once
#include "toolkit/LabelUI.h"

namespace NorqUI {

class CListLabelElementUI : public CLabelUI {
public:
    std::wstring GetClass() const override { return L"ListLabelElement"; }
};

} // namespace NorqUI
