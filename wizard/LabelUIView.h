// The progress page's slideshow: built-in pictures shown in turn, each fading in over the last.
#pragma once
#include <vector>
#include "toolkit/ControlUI.h"

class CLabelUIView : public NorqUI::CControlUI {
public:
    static constexpr UINT kRotateTimer = 20; // started by the owner, 3000 ms in the wizard
    static constexpr UINT kFadeTimer = 40;
    static constexpr UINT kFadeInterval = 35;
    static constexpr int kFadeStep = 30;

    ~CLabelUIView() override = default;
    std::wstring GetClass() const override { return L"LabelUIView"; }

    void AddImage(int resourceId) { m_images.push_back(resourceId); }
    int GetCurrentIndex() const { return m_nCurrent; }
    int GetFadeLevel() const { return m_nFade; }
    const std::vector<int> &GetImages() const { return m_images; }

    void DoEvent(NorqUI::TEventUI &event) override;
    void PaintBkImage(HDC hDC) override;

private:
    void Rotate();
    void FadeStep();

    std::vector<int> m_images; // PNG resource ids
    int m_nCurrent = 0;
    int m_nFade = 255;         // opacity of the current image over the previous one
};
