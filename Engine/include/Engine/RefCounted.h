#pragma once

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <cstdint>
#include <utility>

namespace Engine
{

/// An object that is deleted with its last reference. It is born with one. GL thread only.
class RefCounted
{
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    /// Cancels whatever the scheduler holds for this object.
    virtual ~RefCounted();

    // Scripts call these two by this spelling.
    void retain() { ++m_referenceCount; }
    void release();

    /// Hands one reference to the frame loop, which drops it at the end of the frame.
    void ReleaseAtFrameEnd();

    std::uint32_t GetReferenceCount() const { return m_referenceCount; }

private:
    friend void intrusive_ptr_add_ref(RefCounted* object) { object->retain(); }
    friend void intrusive_ptr_release(RefCounted* object) { object->release(); }

    std::uint32_t m_referenceCount = 1;
};

/// A pointer that holds one reference.
template <typename T>
using Retained = boost::intrusive_ptr<T>;

/// Makes an object that lives to the end of the frame, and longer if it is retained.
template <typename T, typename... Args>
T* Create(Args&&... args)
{
    T* object = new T(std::forward<Args>(args)...);
    object->ReleaseAtFrameEnd();
    return object;
}

} // namespace Engine
