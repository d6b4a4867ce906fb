// Checks that a call throws the framework exception of the given class.
#pragma once

#include <afx.h>

#include <gtest/gtest.h>

template <class F>
void expect_framework_exception(const CRuntimeClass* kind, F f)
{
    try {
        f();
        ADD_FAILURE() << "no exception";
    } catch (CException* e) {
        EXPECT_TRUE(e->IsKindOf(kind)) << e->GetRuntimeClass()->m_lpszClassName;
        e->Delete();
    }
}

template <class F>
void expect_invalid_arg(F f)
{
    expect_framework_exception(RUNTIME_CLASS(CInvalidArgException), f);
}
