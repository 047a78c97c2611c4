#pragma once

#include <QTest>
#include <gtest/gtest.h>

#include "ui/form1.h"

namespace vortak {

// Waits until the window's port thread has answered all that was posted to
// it, and the window has shown the answers.
inline void waitForPort(const Form1& window)
{
    if (!QTest::qWaitFor([&] { return !window.portBusy(); }, 20000))
        ADD_FAILURE() << "the port thread did not answer";
}

} // namespace vortak
