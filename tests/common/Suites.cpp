// The main of an executable of several test classes: each runs as
// QTest::qExec would run it alone, in the order of their names. Test
// functions named on the command line run only in the classes that have
// them; the options reach every class.
#include "Suites.h"

#include <QApplication>
#include <QMetaMethod>
#include <algorithm>

namespace suites {

std::vector<Suite>& registered()
{
    static std::vector<Suite> all;
    return all;
}

}  // namespace suites

namespace {

bool hasFunction(const QMetaObject& meta, const char* argument)
{
    const QByteArray name = QByteArray(argument).split(':').value(0);
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        if (meta.method(i).name() == name)
            return true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    std::vector<suites::Suite> all = suites::registered();
    std::sort(all.begin(), all.end(), [](const suites::Suite& a, const suites::Suite& b) {
        return qstrcmp(a.meta->className(), b.meta->className()) < 0;
    });
    // An argument that names a function of some class is that class's alone.
    const auto anyHas = [&all](const char* argument) {
        return std::any_of(all.begin(), all.end(),
                           [argument](const suites::Suite& s) { return hasFunction(*s.meta, argument); });
    };
    int failures = 0;
    for (const suites::Suite& suite : all) {
        std::vector<char*> arguments{argv[0]};
        bool named = false;
        bool namesOwn = false;
        for (int i = 1; i < argc; ++i) {
            if (argv[i][0] != '-' && anyHas(argv[i])) {
                named = true;
                if (!hasFunction(*suite.meta, argv[i]))
                    continue;
                namesOwn = true;
            }
            arguments.push_back(argv[i]);
        }
        if (named && !namesOwn)
            continue;
        failures += suite.run(int(arguments.size()), arguments.data());
    }
    return std::min(failures, 127);
}
