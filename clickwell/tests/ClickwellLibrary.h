// A Clickwell library opened by its full path, as the recorder opens it, with
// its four entry points, and one call's states in a comparable form.
#pragma once

#include "clickwell/Clickwell.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <ostream>
#include <string>

namespace clickwelltest {

struct States {
    int leftDown = 0, rightDown = 0;
    DWORD leftPress = 0, rightPress = 0, leftDouble = 0, rightDouble = 0;
    std::string text;
    POINT point {};

    bool AnyClick() const { return leftPress || rightPress || leftDouble || rightDouble; }
    bool operator==(const States& o) const
    {
        return leftDown == o.leftDown && rightDown == o.rightDown && leftPress == o.leftPress
            && rightPress == o.rightPress && leftDouble == o.leftDouble && rightDouble == o.rightDouble
            && text == o.text && point.x == o.point.x && point.y == o.point.y;
    }
};

inline void PrintTo(const States& s, std::ostream* out)
{
    *out << "{down " << s.leftDown << "/" << s.rightDown << ", press " << s.leftPress << "/" << s.rightPress
         << ", double " << s.leftDouble << "/" << s.rightDouble << ", \"" << s.text << "\" at (" << s.point.x << ", "
         << s.point.y << ")}";
}

class Library {
public:
    explicit Library(const char* path)
        : m_handle(dlopen(path, RTLD_NOW | RTLD_LOCAL))
    {
        EXPECT_TRUE(m_handle) << dlerror();
        if (!m_handle)
            return;
        start = reinterpret_cast<decltype(start)>(dlsym(m_handle, "StartMouseSampling"));
        stop = reinterpret_cast<decltype(stop)>(dlsym(m_handle, "StopMouseSampling"));
        isSampling = reinterpret_cast<decltype(isSampling)>(dlsym(m_handle, "IsMouseSampling"));
        getStates = reinterpret_cast<decltype(getStates)>(dlsym(m_handle, "GetMouseButtonStates"));
        EXPECT_TRUE(start && stop && isSampling && getStates);
    }
    ~Library()
    {
        if (m_handle)
            dlclose(m_handle);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    bool Loaded() const { return start && stop && isSampling && getStates; }
    void* Symbol(const char* name) const { return m_handle ? dlsym(m_handle, name) : nullptr; }

    States Get() const
    {
        States s;
        char text[256];
        std::memset(text, 'x', sizeof text);
        VARIANT value;
        std::memset(&value, 0xAB, sizeof value);
        getStates(&s.leftDown, &s.rightDown, &s.leftPress, &s.rightPress, &s.leftDouble, &s.rightDouble, text, &value,
                  &s.point);
        EXPECT_EQ(value.vt, VT_EMPTY);
        s.text = std::string(text, strnlen(text, sizeof text));
        EXPECT_LT(s.text.size(), sizeof text);
        return s;
    }

    int (*start)(int) = nullptr;
    void (*stop)() = nullptr;
    int (*isSampling)() = nullptr;
    void (*getStates)(int*, int*, DWORD*, DWORD*, DWORD*, DWORD*, char*, VARIANT*, POINT*) = nullptr;

private:
    void* m_handle;
};

} // namespace clickwelltest
