// A progress bar whose value glides to each new value and whose filled part carries a
// sliding highlight.
#pragma once
#include "toolkit/ControlUI.h"

namespace NorqUI {

class CProgressUI : public CControlUI {
public:
    static constexpr UINT kGlideTimer = 100, kGlideInterval = 50, kGlideSteps = 20;
    static constexpr UINT kHighlightTimer = 45, kHighlightInterval = 10, kHighlightStep = 3;
    // Assistive technology hears the shown value each time it has moved this many points, and
    // when it reaches either end.
    static constexpr int kValueReportStep = 5;

    std::wstring GetClass() const override { return L"Progress"; }

    void SetHorizontal(bool bHorizontal = true) { m_bHorizontal = bHorizontal; Invalidate(); }
    void SetMinValue(int value) { m_nMin = value; Invalidate(); }
    int GetMinValue() const { return m_nMin; }
    void SetMaxValue(int value) { m_nMax = value; Invalidate(); }
    int GetMaxValue() const { return m_nMax; }
    // Starts gliding to value: every 50 ms the value moves by a twentieth of the distance.
    void SetValue(int value);
    int GetValue() const { return m_nValue; }
    int GetTargetValue() const { return m_nTarget; }

    void SetForeImage(std::wstring_view image) { m_sForeImage = image; Invalidate(); }
    void SetForeImageModifier(std::wstring_view modifier) { m_sForeModifier = modifier; Invalidate(); }
    void SetHighlightImage(std::wstring_view image);
    void SetInset(const RECT &rc) { m_rcInset = rc; Invalidate(); }
    int GetHighlightOffset() const { return m_nHighlight; }

    void SetManager(CPaintManagerUI *pManager, CControlUI *pParent) override;
    // The highlight moves only while the bar is shown: hiding stops its timer, showing starts it.
    void SetVisible(bool bVisible = true) override;
    void DoEvent(TEventUI &event) override;
    void PaintStatusImage(HDC hDC) override;
    // In high contrast the bar is a plain fill, and its highlight does not move.
    [[gnu::cold]] void OnAppearanceChanged() override;

private:
    RECT FilledRect() const;
    RECT HighlightBand(int offset, int width) const;
    void StartHighlight();
    void ReportValue();

    bool m_bHorizontal = true;
    int m_nMin = 0, m_nMax = 100, m_nValue = 0, m_nTarget = 0, m_nStep = 0;
    int m_nHighlight = 0;
    int m_nReportedPercent = 0;
    std::wstring m_sForeImage, m_sForeModifier, m_sHighlightImage;
    RECT m_rcInset = {};
};

} // namespace NorqUI
