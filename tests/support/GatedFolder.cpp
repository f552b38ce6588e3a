/*
 * Builds the payload list afresh on each call and returns whatever the gate gives, even an empty
 * folder, because the expectation does not stop the test.
 */
#include "tests/support/GatedFolder.h"

#include <gtest/gtest.h>

InstallFolder GatedFolder(const std::wstring &path)
{
    PayloadList payload;
    BuildPayloadManifest();
    DerivePayloadList(payload);
    const FolderCheck check = GateInstallFolder(path, payload);
    EXPECT_FALSE(check.folder.Empty()) << "the gate refuses " << testing::PrintToString(path);
    return check.folder;
}
