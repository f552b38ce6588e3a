// What the program's entry point sets up before its first window, for test programs that show
// real windows: COM, GDI+, the toolkit's module registrations and the message box's looks.
#pragma once
#include <gtest/gtest.h>

class UiSession : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    unsigned long long m_gdiplusToken = 0;
};
