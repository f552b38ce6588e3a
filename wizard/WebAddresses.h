// The web pages the wizard opens in the user's browser; fixed when the program is built.
#pragma once

// Opens an address with the system's handler for it; failures change nothing.
void OpenWebAddress(const wchar_t *address);

extern const wchar_t *const kAgreementAddress; // the agreement line's link
extern const wchar_t *const kForumAddress;     // the failure page's first help link
extern const wchar_t *const kSocialAddress;    // the failure page's second help link
