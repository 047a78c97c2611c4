#pragma once

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include "ui/form1.h"

namespace vortak {

// Waits until the window's port thread has answered all that was posted to
// it, and the window has shown the answers.
inline void waitForPort(Form1& window)
{
    if (!window.portBusy())
        return;
    QEventLoop answered;
    QObject::connect(&window, &Form1::portIdle, &answered, &QEventLoop::quit);
    QTimer::singleShot(20000, &answered, &QEventLoop::quit);
    answered.exec();
    if (window.portBusy())
        ADD_FAILURE() << "the port thread did not answer";
}

} // namespace vortak
