#pragma once
// Several Qt Test classes in one executable, each in a .cpp of its own that
// registers it (PALVORN_TEST_SUITE); Suites.cpp holds the executable's main.
// One link for them all, where an executable each would cost a link each.

#include <QMetaObject>
#include <QTest>
#include <functional>
#include <vector>

namespace suites {

struct Suite {
    const QMetaObject* meta;
    std::function<int(int, char**)> run;  // its failures, as QTest::qExec counts them
};

std::vector<Suite>& registered();

template <class Test>
bool add()
{
    registered().push_back({&Test::staticMetaObject, [](int argc, char** argv) {
                                Test test;
                                return QTest::qExec(&test, argc, argv);
                            }});
    return true;
}

}  // namespace suites

#define PALVORN_TEST_SUITE(Test)                                                                                       \
    namespace {                                                                                                        \
    [[maybe_unused]] const bool registered##Test = suites::add<Test>();                                                \
    }
