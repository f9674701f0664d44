// CObject: the root of the program's polymorphic objects (monitors), so that owners can delete
// them through a base pointer.
#pragma once

class CObject {
public:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
    virtual ~CObject() = default;
};
