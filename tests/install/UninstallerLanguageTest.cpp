// The product's uninstaller speaks the language the setup recorded for the installation
// ([NORQCONFIG] Language in norqconfig.ini beside it), in the system's standard windows, and is
// as aware of the display scale as the setup program.
#include <windows.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/install/InstallTestSupport.h"
#include "tests/install/UninstallerRun.h"
#include "tests/support/TestPaths.h"

namespace {

struct LanguageCase {
    const char *name;
    const char *config;  // norqconfig.ini as the setup wrote it; null: none
    const wchar_t *question, *yes, *no;
    const wchar_t *inUse, *retry, *cancel;
    const wchar_t *removed, *ok;
};

void PrintTo(const LanguageCase &c, std::ostream *os) { *os << c.name; }

constexpr LanguageCase kEnglish = {
    "", "", L"Remove NorqREZ from this computer?", L"&Yes", L"&No",
    L"These files are in use or locked, so nothing was removed:", L"&Retry", L"Cancel",
    L"NorqREZ was removed.", L"OK"};
constexpr LanguageCase kPortuguese = {
    "Portuguese", "[NORQCONFIG]\r\nLanguage=0\r\n", L"Remover o NorqREZ deste computador?", L"&Sim", L"&N\u00E3o",
    L"Estes arquivos est\u00E3o em uso ou bloqueados, por isso nada foi removido:", L"&Repetir", L"Cancelar",
    L"O NorqREZ foi removido.", L"OK"};
constexpr LanguageCase kKorean = {
    "Korean", "[NORQCONFIG]\r\nLanguage=4\r\n",
    L"\uC774 \uCEF4\uD4E8\uD130\uC5D0\uC11C NorqREZ\uB97C \uC81C\uAC70\uD558\uC2DC\uACA0\uC2B5\uB2C8\uAE4C?", // 이 컴퓨터에서 NorqREZ를 제거하시겠습니까?
    L"\uC608(&Y)", L"\uC544\uB2C8\uC694(&N)",                                                                  // 예(&Y), 아니요(&N)
    L"\uB2E4\uC74C \uD30C\uC77C\uC774 \uC0AC\uC6A9 \uC911\uC774\uAC70\uB098 \uC7A0\uACA8 \uC788\uC5B4 "
    L"\uC544\uBB34\uAC83\uB3C4 \uC81C\uAC70\uD558\uC9C0 \uC54A\uC558\uC2B5\uB2C8\uB2E4:",                     // 다음 파일이 사용 중이거나 잠겨 있어 아무것도 제거하지 않았습니다:
    L"\uB2E4\uC2DC \uC2DC\uB3C4(&R)", L"\uCDE8\uC18C",                                                         // 다시 시도(&R), 취소
    L"NorqREZ\uB97C \uC81C\uAC70\uD588\uC2B5\uB2C8\uB2E4.", L"\uD655\uC778"};                                  // NorqREZ를 제거했습니다., 확인
constexpr LanguageCase kSpanish = {
    "Spanish", "[NORQCONFIG]\r\nLanguage=5\r\n", L"\u00BFDesea quitar NorqREZ de este equipo?", L"&S\u00ED", L"&No",
    L"Estos archivos est\u00E1n en uso o bloqueados, as\u00ED que no se ha quitado nada:", L"&Reintentar",
    L"Cancelar", L"Se ha quitado NorqREZ.", L"Aceptar"};
constexpr LanguageCase kTurkish = {
    "Turkish", "[NORQCONFIG]\r\nLanguage=6\r\n", L"NorqREZ bu bilgisayardan kald\u0131r\u0131ls\u0131n m\u0131?",
    L"&Evet", L"&Hay\u0131r",
    L"Bu dosyalar kullan\u0131mda veya kilitli oldu\u011Fundan hi\u00E7bir \u015Fey kald\u0131r\u0131lmad\u0131:",
    L"&Yeniden Dene", L"\u0130ptal", L"NorqREZ kald\u0131r\u0131ld\u0131.", L"Tamam"};

// The same texts under another name and configuration.
constexpr LanguageCase As(const LanguageCase &texts, const char *name, const char *config)
{
    LanguageCase c = texts;
    c.name = name;
    c.config = config;
    return c;
}

std::wstring ControlText(HWND window, int id)
{
    wchar_t text[256] = {};
    GetDlgItemTextW(window, id, text, 256);
    return text;
}

std::string Narrow(const std::wstring &text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
    return out;
}

class UninstallerLanguage : public ::testing::TestWithParam<LanguageCase> {};

// The question, the list of files in use and the final window, with their buttons, in the
// recorded language; a code without texts of its own, and a missing or damaged value, give English.
TEST_P(UninstallerLanguage, QuestionFilesInUseAndFinalWindowSpeakIt)
{
    const LanguageCase &c = GetParam();
    const std::wstring folder = InstallUninstaller(L"language");
    WriteBytes(folder + L"Norq.exe", "main");
    WriteBytes(folder + L"Tiller.dll", "library");
    WriteBytes(folder + L"uninstall.ini", "[File]\r\nFile_0=Tiller.dll\r\nFile_1=Norq.exe\r\nFile_2=DazerUdar.exe\r\n"
                                          "FileCount=3\r\n");
    if (c.config)
        WriteBytes(folder + L"norqconfig.ini", c.config);
    // The product's library in use, as a running product would hold it.
    HANDLE held = CreateFileW((folder + L"Tiller.dll").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    UninstallerRun run(folder, L"");
    const HWND question = run.WaitWindow();
    ASSERT_TRUE(question);
    EXPECT_EQ(WindowMessage(question), c.question);
    EXPECT_EQ(ControlText(question, IDYES), c.yes);
    EXPECT_EQ(ControlText(question, IDNO), c.no);
    PressButton(question, IDYES);

    const HWND inUse = run.WaitWindow(question);
    CloseHandle(held);
    ASSERT_TRUE(inUse);
    const std::wstring list = WindowMessage(inUse);
    EXPECT_EQ(list.find(c.inUse), 0u) << Narrow(list);
    EXPECT_NE(list.find(folder + L"Tiller.dll"), std::wstring::npos) << Narrow(list);
    EXPECT_EQ(ControlText(inUse, IDRETRY), c.retry);
    EXPECT_EQ(ControlText(inUse, IDCANCEL), c.cancel);
    PressButton(inUse, IDRETRY);

    const HWND report = run.WaitWindow(inUse);
    ASSERT_TRUE(report);
    EXPECT_EQ(WindowMessage(report), c.removed);
    EXPECT_EQ(ControlText(report, IDOK), c.ok);
    PressButton(report, IDOK);
    EXPECT_EQ(run.Wait(), 0);
    EXPECT_TRUE(GoneSoon(folder));
}

INSTANTIATE_TEST_SUITE_P(, UninstallerLanguage, ::testing::Values(
    kPortuguese, kKorean, kSpanish, kTurkish,
    As(kEnglish, "English", "[NORQCONFIG]\r\nLanguage=3\r\n"),
    As(kEnglish, "OtherCodeIsEnglish", "[NORQCONFIG]\r\nLanguage=1\r\n"),
    As(kEnglish, "NoConfigurationIsEnglish", nullptr),
    As(kEnglish, "NoNumberIsEnglish", "[NORQCONFIG]\r\nLanguage=x\r\n")),
    [](const auto &info) { return std::string(info.param.name); });

// Without a record nothing is removed, and the error says so in the recorded language.
TEST(UninstallerLanguageError, NoRecordIsReportedInTheInstalledLanguage)
{
    const std::wstring folder = InstallUninstaller(L"language-norecord");
    WriteBytes(folder + L"norqconfig.ini", "[NORQCONFIG]\r\nLanguage=0\r\n");
    UninstallerRun run(folder, L"");
    const HWND error = run.WaitWindow();
    ASSERT_TRUE(error);
    EXPECT_EQ(WindowMessage(error), L"N\u00E3o h\u00E1 registro de desinstala\u00E7\u00E3o (uninstall.ini) em " + folder +
                                        L".\nNada foi removido.");
    PressButton(error, IDOK);
    EXPECT_EQ(run.Wait(), 2);
    EXPECT_TRUE(Exists(folder + L"norqconfig.ini"));
}

// The element's text in a program's manifest, or "<none>".
std::string ManifestSetting(const std::wstring &program, const std::string &element)
{
    HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        return "<no program>";
    std::string manifest;
    if (HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST))
        manifest.assign(static_cast<const char *>(LockResource(LoadResource(module, info))), SizeofResource(module, info));
    FreeLibrary(module);
    const size_t open = manifest.find("<" + element + " ");
    const size_t start = manifest.find('>', open);
    const size_t end = manifest.find("</" + element + ">", start);
    if (open == std::string::npos || start == std::string::npos || end == std::string::npos)
        return "<none>";
    return manifest.substr(start + 1, end - start - 1);
}

// Windows stretches a program that declares no awareness as a bitmap: the uninstaller declares
// what the setup declares, so both stay crisp at 150 % and 200 %.
TEST(UninstallerManifest, DeclaresTheSetupProgramsDpiAwareness)
{
    const std::wstring uninstaller = InstallUninstaller(L"manifest") + L"DazerUdar.exe";
    for (const char *element : {"dpiAware", "dpiAwareness"}) {
        SCOPED_TRACE(element);
        const std::string setup = ManifestSetting(BuildPath(L"NorqSetup.exe"), element);
        EXPECT_NE(setup, "<none>");
        EXPECT_EQ(ManifestSetting(uninstaller, element), setup);
    }
}

}  // namespace
