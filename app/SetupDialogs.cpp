#include "app/SetupDialogs.h"

#include <memory>

#include "app/SilentInstall.h"
#include "app/UiStartup.h"
#include "install/InstallThread.h"
#include "text/DlgLanguage.h"
#include "text/LanguageCode.h"
#include "text/LanguageTable.h"

namespace {

DialogsEnd EndOf(int page)
{
    switch (page) {
    case kPageSuccess: return DialogsEnd::Installed;
    case kPageFailure: return DialogsEnd::Failed;
    default: return DialogsEnd::Closed;
    }
}

} // namespace

DialogsOutcome RunDialogs(HINSTANCE instance, std::optional<int> language, const WizardStart &start)
{
    DialogsOutcome outcome;
    // Lives until the very end, after the graphics library has gone: it holds only GDI objects.
    CDlgLanguage languageDialog;
    CUiStartup ui(instance);
    if (!ui.Started())
        return outcome;
    // The English texts answer every key until a language is chosen (the close question's
    // buttons), and afterwards every key the chosen table lacks.
    LoadFallbackTable(instance);

    if (!language) {
        languageDialog.RunModal(GetActiveWindow());
        if (!languageDialog.IsCancelled())
            language = languageDialog.GetLanguageCode();
    }
    outcome.end = DialogsEnd::LanguageCancelled;
    if (language) {
        LoadLanguageTable(LanguageTableId(*language), instance); // a missing table leaves the English texts
        LoadLanguageSupplement(*language, instance);

        auto wizard = std::make_unique<CDlgSetup>();
        wizard->SetLanguageCode(*language);
        wizard->SetStart(start);
        wizard->RunModal(nullptr);
        outcome.end = EndOf(wizard->GetCurrentPage());
        outcome.settings = wizard->GetInstallSettings();
        const CInstallThread *worker = wizard->GetWorker();
        outcome.installed = worker && (outcome.end == DialogsEnd::Installed || outcome.end == DialogsEnd::Failed);
        if (outcome.installed)
            outcome.install = worker->End(); // read after its last post: the page shows it came
        if (start.passive && wizard->GetReporter())
            WaitForSingleObject(wizard->GetReporter(), kReporterPatience);
        wizard.reset(); // its window is gone; the worker threads it started are not waited for
    }

    FreeLanguageTable();
    return outcome;
}
