// The folder a test installs into, through the gate as every installation folder goes.
#pragma once
#include <string>

#include "install/InstallFolder.h"

// The product's payload decides the length rule; a folder the gate refuses fails the test.
InstallFolder GatedFolder(const std::wstring &path);
