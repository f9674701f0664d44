// Whether a downloaded program file may replace the running one: a valid signature by the same signer.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace updater {

using Thumbprint = std::array<uint8_t, 32>;

// The SHA-256 thumbprint of the leaf certificate that signed the file, when the platform's
// code-signing trust service finds the signature valid; nothing for an unsigned, tampered or
// otherwise refused file. With a handle, the bytes are read through it (from its start).
std::optional<Thumbprint> VerifiedSignerThumbprint(const std::wstring& path, HANDLE file = nullptr);

// The candidate's signature is valid and comes from the signer of the running program. An
// unsigned running program has no signer to match, so it accepts nothing.
bool IsSignedBySameSigner(const std::wstring& candidate, const std::wstring& runningProgram,
                          HANDLE candidateFile = nullptr);

} // namespace updater
