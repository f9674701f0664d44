// Whether a downloaded program file may replace the running one: a valid signature by the same
// signer; and the SHA-256 digests the updater compares.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace updater {

using Thumbprint = std::array<uint8_t, 32>;

// SHA-256 of bytes in memory, or of a file's whole content read through its handle (from its
// start); nothing when the platform's hash or a read fails.
std::optional<Thumbprint> Sha256(const void* data, std::size_t size);
std::optional<Thumbprint> Sha256OfFile(HANDLE file);

// The SHA-256 thumbprint of the leaf certificate that signed the file, when the platform's
// code-signing trust service finds the signature valid; nothing for an unsigned, tampered or
// otherwise refused file. With a handle, the bytes are read through it (from its start).
std::optional<Thumbprint> VerifiedSignerThumbprint(const std::wstring& path, HANDLE file = nullptr);

// The candidate's signature is valid and comes from the signer of the running program. An
// unsigned running program has no signer to match, so it accepts nothing.
bool IsSignedBySameSigner(const std::wstring& candidate, const std::wstring& runningProgram,
                          HANDLE candidateFile = nullptr);

} // namespace updater
