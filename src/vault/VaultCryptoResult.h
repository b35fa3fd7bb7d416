#pragma once

// Results of the pack-stream writer and reader.
enum VaultCryptoResult : int {
    VaultCryptoResultDone = 0,
    VaultCryptoResultBadArguments = 1,  // no bytes, a length of 0 (writer), an unusable block size
    VaultCryptoResultNoMemory = 2,
    VaultCryptoResultCheckWordMismatch = 3, // another key, or a damaged or short stream
    VaultCryptoResultCancelled = 5,     // the progress receiver asked to stop
};
