// Finds a named widget of a window or page; a missing one ends the test run
// with its name, since every later check on it would be meaningless.
//
//     child<QCheckBox>(window, "checkBoxAutoupdate")->setChecked(true);
//     QVERIFY(child(window, "tabWidget")->isVisible());
#pragma once

#include <QWidget>

template <typename T = QWidget>
T *child(QWidget *window, const char *name)
{
    T *widget = window->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}
