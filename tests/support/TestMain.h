#pragma once
// VALDOR_TEST_MAIN(Class): a Qt Test main that always runs offscreen (test
// discovery at build time would abort without it) with a fresh settings path.
#include <QApplication>
#include <QTest>

#define VALDOR_TEST_MAIN(TestClass)                                  \
    int main(int argc, char* argv[])                                 \
    {                                                                \
        qputenv("QT_QPA_PLATFORM", "offscreen");                     \
        QApplication application(argc, argv);                        \
        TestClass test;                                              \
        return QTest::qExec(&test, argc, argv);                      \
    }
