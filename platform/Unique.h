// Unique<Traits>: the one move-only owner of a platform handle; Traits says how to release it.
#pragma once

#include <utility>

namespace platform {

// Traits provide: using Handle = ...; static Handle Invalid(); static void Close(Handle).
// Move-only on purpose: a copyable owner would release the same handle twice.
template <class Traits>
class Unique {
public:
    using Handle = typename Traits::Handle;

    Unique() noexcept : m_handle(Traits::Invalid()) {}
    explicit Unique(Handle handle) noexcept : m_handle(handle) {}
    ~Unique() { Reset(); }

    Unique(Unique&& other) noexcept : m_handle(other.Release()) {}
    Unique& operator=(Unique&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;

    Handle Get() const noexcept { return m_handle; }
    bool IsValid() const noexcept { return m_handle != Traits::Invalid(); }
    explicit operator bool() const noexcept { return IsValid(); }

    // Gives up ownership without releasing.
    Handle Release() noexcept
    {
        Handle held = m_handle;
        m_handle = Traits::Invalid();
        return held;
    }

    void Reset(Handle replacement = Traits::Invalid()) noexcept
    {
        if (m_handle != Traits::Invalid() && m_handle != replacement)
            Traits::Close(m_handle);
        m_handle = replacement;
    }

private:
    Handle m_handle;
};

} // namespace platform
