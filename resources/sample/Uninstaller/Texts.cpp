/*
 * Holds each message in five languages and picks the column by the code in the installation's
 * norqconfig.ini. UseInstalledLanguage sets one shared column index, which Text and, through it,
 * both TextWith overloads read. It therefore has to run before the first lookup; until then they
 * give English. The table's rows follow the order of TextId, so a new text needs a row at the same
 * position.
 */
#include "Texts.h"

#include <windows.h>

#include <cwchar>
#include <iterator>

namespace {

// Column numbers of kTexts, not the codes in the INI file. kLanguages is the column count and no
// language itself. A new language needs a string in every row, since a column left out would be a
// null pointer.
enum Language { kEnglish, kPortuguese, kKorean, kSpanish, kTurkish, kLanguages };

// The setup's interface language codes (norqconfig.ini).
constexpr int kCodePortuguese = 0;
constexpr int kCodeKorean = 4;
constexpr int kCodeSpanish = 5;
constexpr int kCodeTurkish = 6;

// One row a text, one column a language. The buttons name themselves as the texts name them.
constexpr const wchar_t *kTexts[][kLanguages] = {
    // TextId::Question
    {L"Remove NorqREZ from this computer?", L"Remover o NorqREZ deste computador?",
     L"이 컴퓨터에서 NorqREZ를 제거하시겠습니까?",
     L"¿Desea quitar NorqREZ de este equipo?", L"NorqREZ bu bilgisayardan kaldırılsın mı?"},
    // TextId::Yes, No
    {L"&Yes", L"&Sim", L"예(&Y)",
     L"&Sí", L"&Evet"},
    {L"&No", L"&Não", L"아니요(&N)",
     L"&No", L"&Hayır"},
    // TextId::InUse, InUseAdvice, AndMore
    {L"These files are in use or locked, so nothing was removed:",
     L"Estes arquivos estão em uso ou bloqueados, por isso nada foi removido:",
     L"다음 파일이 사용 중이거나 잠겨 있어 아무것도 제거하지 않았습니다:",
     L"Estos archivos están en uso o bloqueados, así que no se ha quitado nada:", L"Bu dosyalar kullanımda veya kilitli olduğundan hiçbir şey kaldırılmadı:"},
    {L"Close NorqREZ and press Retry, or press Cancel to leave everything in place.",
     L"Feche o NorqREZ e clique em Repetir, ou clique em Cancelar para deixar tudo como está.",
     L"NorqREZ를 닫은 후 [다시 시도]를 누르거나, 모두 그대로 두려면 [취소]를 누르십시오.",
     L"Cierre NorqREZ y pulse Reintentar, o pulse Cancelar para dejarlo todo como está.", L"NorqREZ'i kapatıp Yeniden Dene'ye basın ya da her şeyi olduğu gibi bırakmak için İptal'e basın."},
    {L"(and %d more)", L"(e mais %d)", L"(외 %d개)",
     L"(y %d más)", L"(ve %d tane daha)"},
    // TextId::Removed, NotRemoved, SkippedOrKept
    {L"NorqREZ was removed.", L"O NorqREZ foi removido.", L"NorqREZ를 제거했습니다.",
     L"Se ha quitado NorqREZ.", L"NorqREZ kaldırıldı."},
    {L"NorqREZ was not completely removed. These are left:",
     L"O NorqREZ não foi removido por completo. Restam:",
     L"NorqREZ를 완전히 제거하지 못했습니다. 남은 항목:",
     L"NorqREZ no se ha quitado por completo. Quedan:", L"NorqREZ tamamen kaldırılamadı. Kalanlar:"},
    {L"Skipped or kept:", L"Ignorados ou mantidos:", L"건너뛰었거나 유지한 항목:",
     L"Omitidos o conservados:", L"Atlananlar veya korunanlar:"},
    // TextId::NoRecord, KeptUserFiles
    {L"There is no uninstall record (uninstall.ini) in %ls.\nNothing was removed.",
     L"Não há registro de desinstalação (uninstall.ini) em %ls.\nNada foi removido.",
     L"%ls에 제거 기록(uninstall.ini)이 없습니다.\n아무것도 제거하지 않았습니다.",
     L"No hay registro de desinstalación (uninstall.ini) en %ls.\nNo se ha quitado nada.", L"%ls içinde kaldırma kaydı (uninstall.ini) yok.\nHiçbir şey kaldırılmadı."},
    {L"kept: it holds files that NorqREZ did not install",
     L"mantida: contém arquivos que o NorqREZ não instalou",
     L"유지함: NorqREZ가 설치하지 않은 파일이 있습니다",
     L"conservada: contiene archivos que NorqREZ no instaló", L"korundu: NorqREZ'in kurmadığı dosyaları içeriyor"},
    // TextId::RecordKept
    {L"kept with this uninstaller until what is left can go: run it again",
     L"mantido com este desinstalador até que o restante possa ser removido: execute-o novamente",
     L"남은 항목을 제거할 수 있을 때까지 이 제거 프로그램과 함께 유지함: 다시 실행하십시오",
     L"conservado con este desinstalador hasta que se pueda quitar lo que queda: vuelva a ejecutarlo", L"kalanlar kaldırılabilene kadar bu kaldırma programıyla birlikte korundu: yeniden çalıştırın"},
    // TextId::Retry, Cancel, Ok
    {L"&Retry", L"&Repetir", L"다시 시도(&R)",
     L"&Reintentar", L"&Yeniden Dene"},
    {L"Cancel", L"Cancelar", L"취소",
     L"Cancelar", L"İptal"},
    {L"OK", L"OK", L"확인",
     L"Aceptar", L"Tamam"},
};
// Catches a row too few or too many, but not two rows swapped: their order has to be checked by
// eye against TextId.
static_assert(std::size(kTexts) == static_cast<size_t>(TextId::Ok) + 1, "a row for every text");

Language g_language = kEnglish;  // set once, before the first window

}  // namespace

void UseInstalledLanguage(const std::wstring &folder)
{
    // A full path, because GetPrivateProfileStringW looks for a bare file name in the Windows
    // folder.
    const std::wstring config = folder + L"norqconfig.ini";
    wchar_t value[16] = {};
    GetPrivateProfileStringW(L"NORQCONFIG", L"Language", L"", value, static_cast<DWORD>(std::size(value)),
                             config.c_str());
    // The setup writes the code with "%d"; anything else (GetPrivateProfileInt would read "x" as
    // 0, Portuguese) is English.
    wchar_t *end = nullptr;
    const long code = std::wcstol(value, &end, 10);
    // The whole value must be digits. For an empty or missing value wcstol gives 0 with end still
    // at the start, which would otherwise pass for Portuguese; "4x" stops at the x and is refused
    // too.
    const bool number = end != value && *end == L'\0';
    // Codes and columns differ, hence the pairs: code 4 selects column 2, Korean, while 1 to 3
    // match nothing and stay English.
    const struct {
        int code;
        Language language;
    } kCodes[] = {{kCodePortuguese, kPortuguese}, {kCodeKorean, kKorean}, {kCodeSpanish, kSpanish},
                  {kCodeTurkish, kTurkish}};
    g_language = kEnglish;
    for (const auto &known : kCodes)
        if (number && code == known.code)
            g_language = known.language;
}

const wchar_t *Text(TextId id)
{
    // No range check: id must be a real TextId. The pointer is to a string literal, so it stays
    // valid and is not freed.
    return kTexts[static_cast<size_t>(id)][g_language];
}

std::wstring TextWith(TextId id, int number)
{
    // Ample for the "%d" texts: the longest has 17 characters, and an int takes at most 11 in
    // place of the two of "%d", so 26 and the terminator.
    wchar_t text[256];
    std::swprintf(text, std::size(text), Text(id), number);
    return text;
}

std::wstring TextWith(TextId id, const std::wstring &words)
{
    // The format's own length plus the words is always enough, as "%ls" itself disappears: 20
    // characters with a folder of 10 reserve 30 and fill 27.
    std::wstring text(wcslen(Text(id)) + words.size(), L'\0');
    // The size passed counts the terminator, which lands on the string's own closing null.
    const int length = std::swprintf(text.data(), text.size() + 1, Text(id), words.c_str());
    // Cuts the unused nulls off the end; a failed format returns a negative length and gives an
    // empty string.
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return text;
}
