#pragma once

// Results of opening a vault and of the master-password change. Any other value is an SQLite
// result code, passed through.
enum VaultDatabaseResult : int {
    VaultDatabaseResultOK = 0,
    VaultDatabaseResultBadArgument = 1,          // missing path or password, empty password,
                                                 // missing connection or cipher object
    VaultDatabaseResultNotAVault = 0x1000000,    // not exactly one tessaloom_general row with id 1
    VaultDatabaseResultNoCipher = 0x2000000,     // no cipher object from the password
    VaultDatabaseResultAlreadyOpen = 0x3000000,
    VaultDatabaseResultNoKeyCheck = 0x4000000,   // the key check value could not be made
    VaultDatabaseResultWrongPassword = 0x5000000,
    VaultDatabaseResultNewPasswordEmpty = 0x6000000,
    VaultDatabaseResultBackupFailed = 0x7000000,
    VaultDatabaseResultKeyCheckDamaged = 0x8000000, // the key check value is not 256 bytes
                                                    // long: no password can open the vault
    VaultDatabaseResultBoxNotReencrypted = 11,
};
