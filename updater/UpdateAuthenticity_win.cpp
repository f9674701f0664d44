// Signature checks of downloaded program files through WinVerifyTrust and the signer's certificate.
#include "updater/UpdateAuthenticity.h"

#include <windows.h>
#include <bcrypt.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <vector>

namespace updater {

namespace {

// Keeps the trust state of one verification until the signer has been read from it.
class TrustVerification {
public:
    // The check runs during construction, and the object then keeps the trust state open, so Valid
    // and Signer can be asked in turn until the destructor releases it.
    TrustVerification(const std::wstring& path, HANDLE file) : m_path(path)
    {
        m_file.cbStruct = sizeof m_file;
        // Points into the member copy, not the caller's string, because the closing call in the
        // destructor passes the same structures again.
        m_file.pcwszFilePath = m_path.c_str();
        // Given a handle, the service reads the bytes through it: the very bytes that stay
        // held until they are moved into place.
        m_file.hFile = file;
        m_data.cbStruct = sizeof m_data;
        m_data.dwUIChoice = WTD_UI_NONE;
        // Revocation needs the network and a published list; self-made release certificates
        // have neither, and the same-signer comparison is what decides.
        m_data.fdwRevocationChecks = WTD_REVOKE_NONE;
        m_data.dwUnionChoice = WTD_CHOICE_FILE;
        m_data.pFile = &m_file;
        // Verifying with this action leaves the state handle in m_data.hWVTStateData, which Signer
        // reads and the destructor gives back.
        m_data.dwStateAction = WTD_STATEACTION_VERIFY;
        m_result = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &m_action, &m_data);
    }
    ~TrustVerification()
    {
        // The state is closed after a failed verification too, through the same m_data that
        // received its handle.
        m_data.dwStateAction = WTD_STATEACTION_CLOSE;
        WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &m_action, &m_data);
    }
    // A copy would close the same state twice, and its m_data.pFile would still point into the
    // source object.
    TrustVerification(const TrustVerification&) = delete;
    TrustVerification& operator=(const TrustVerification&) = delete;

    bool Valid() const { return m_result == 0; }

    // The leaf of the primary signer's chain.
    PCCERT_CONTEXT Signer() const
    {
        // What is reached from here belongs to the trust state, so the returned certificate is
        // borrowed and must not be used after this object is destroyed.
        CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(m_data.hWVTStateData);
        if (!provider)
            return nullptr;
        CRYPT_PROVIDER_SGNR* signer = WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0);
        if (!signer || signer->csCertChain == 0 || !signer->pasCertChain)
            return nullptr;
        return signer->pasCertChain[0].pCert;
    }

private:
    std::wstring m_path;
    GUID m_action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    WINTRUST_FILE_INFO m_file{};
    WINTRUST_DATA m_data{};
    LONG m_result = -1;
};

// One SHA-256 computation of the platform's hash provider; closed in every case.
class Sha256Hash {
public:
    Sha256Hash()
    {
        // Failure on either call leaves m_hash null, which Add and Finish turn into a failed
        // result, so callers need no separate check after construction.
        if (BCryptOpenAlgorithmProvider(&m_algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0) {
            m_algorithm = nullptr;
            return;
        }
        if (BCryptCreateHash(m_algorithm, &m_hash, nullptr, 0, nullptr, 0, 0) != 0)
            m_hash = nullptr;
    }
    ~Sha256Hash()
    {
        // The hash goes before the provider it was created from.
        if (m_hash)
            BCryptDestroyHash(m_hash);
        if (m_algorithm)
            BCryptCloseAlgorithmProvider(m_algorithm, 0);
    }
    Sha256Hash(const Sha256Hash&) = delete;
    Sha256Hash& operator=(const Sha256Hash&) = delete;

    bool Add(const void* data, ULONG size)
    {
        return m_hash && BCryptHashData(m_hash, static_cast<PUCHAR>(const_cast<void*>(data)), size, 0) == 0;
    }
    // Ends the computation: the hash takes no more data afterwards, so each object yields one
    // digest.
    std::optional<Thumbprint> Finish()
    {
        Thumbprint value{};
        if (!m_hash || BCryptFinishHash(m_hash, value.data(), static_cast<ULONG>(value.size()), 0) != 0)
            return std::nullopt;
        return value;
    }

private:
    BCRYPT_ALG_HANDLE m_algorithm = nullptr;
    BCRYPT_HASH_HANDLE m_hash = nullptr;
};

} // namespace

std::optional<Thumbprint> Sha256(const void* data, std::size_t size)
{
    Sha256Hash hash;
    // The hash call takes a 32-bit length. A larger size is refused, since the cast would cut it:
    // 4294967296 bytes would become 0.
    if (size > MAXDWORD || !hash.Add(data, static_cast<ULONG>(size)))
        return std::nullopt;
    return hash.Finish();
}

std::optional<Thumbprint> Sha256OfFile(HANDLE file)
{
    LARGE_INTEGER start{};
    // The handle's position is wherever its last user left it; without the rewind only the
    // remainder would be hashed.
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
        return std::nullopt;
    Sha256Hash hash;
    std::vector<char> block(64 * 1024);
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file, block.data(), static_cast<DWORD>(block.size()), &read, nullptr))
            return std::nullopt;
        // A successful read of 0 bytes is the end of the file. A file of 150000 bytes arrives as
        // 65536, 65536 and 18928, then 0; an empty file gives the digest of no data.
        if (read == 0)
            return hash.Finish();
        if (!hash.Add(block.data(), read))
            return std::nullopt;
    }
}

std::optional<Thumbprint> VerifiedSignerThumbprint(const std::wstring& path, HANDLE file)
{
    if (file) {
        LARGE_INTEGER start{};
        if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
            return std::nullopt;
    }
    // Must outlive the hashing below, which reads the certificate's bytes out of its state.
    TrustVerification verification(path, file);
    if (!verification.Valid())
        return std::nullopt;
    PCCERT_CONTEXT signer = verification.Signer();
    if (!signer || !signer->pbCertEncoded)
        return std::nullopt;
    // Hashes the whole encoded certificate, so a renewed certificate counts as a different signer
    // even under the same subject name.
    return Sha256(signer->pbCertEncoded, signer->cbCertEncoded);
}

bool IsSignedBySameSigner(const std::wstring& candidate, const std::wstring& runningProgram, HANDLE candidateFile)
{
    const std::optional<Thumbprint> running = VerifiedSignerThumbprint(runningProgram);
    if (!running)
        return false;
    const std::optional<Thumbprint> incoming = VerifiedSignerThumbprint(candidate, candidateFile);
    // Two absent thumbprints never count as a match: the running one was required above, the
    // candidate's is required here.
    return incoming && *incoming == *running;
}

} // namespace updater
