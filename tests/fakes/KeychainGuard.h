#pragma once

#include "model/Keychain.h"

// Puts a keychain backend in place for the life of a test, then takes it away.
class KeychainGuard
{
    Q_DISABLE_COPY_MOVE(KeychainGuard)

public:
    explicit KeychainGuard(KeychainBackend* backend)
    {
        Keychain::setBackend(backend);
    }
    ~KeychainGuard()
    {
        Keychain::setBackend(nullptr);
    }
};
