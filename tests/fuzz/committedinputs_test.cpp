// Every file under tests/data/fuzz/<target>/ goes through that fuzz target's entry point, one named
// test per file, so that an input a fuzzer once found keeps being run here without libFuzzer. A target
// aborts or trips a sanitizer on a fault, which ends this process on the test that was running.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

// The build compiles every fuzz/<target>_fuzz.cpp into this test with its entry points renamed to
// <target>_testOneInput and <target>_initialize, and lists the targets in fuzztargets.inc as
// CORVANA_FUZZ_TARGET(<target>). Few targets define an initializer; the weak reference is null for the rest.
#define CORVANA_FUZZ_TARGET(name)                                                                              \
    extern "C" int name##_testOneInput(const uint8_t *data, size_t size);                                   \
    extern "C" __attribute__((weak)) int name##_initialize(int *argc, char ***argv);
#include "fuzztargets.inc"
#undef CORVANA_FUZZ_TARGET

namespace {

struct FuzzTarget
{
    const char *name;
    int (*testOneInput)(const uint8_t *data, size_t size);
    int (*initialize)(int *argc, char ***argv);
};

const FuzzTarget Targets[] = {
#define CORVANA_FUZZ_TARGET(name) {#name, &name##_testOneInput, &name##_initialize},
#include "fuzztargets.inc"
#undef CORVANA_FUZZ_TARGET
};

const FuzzTarget *targetNamed(const QString &name)
{
    for (const FuzzTarget &target : Targets) {
        if (name == QLatin1String(target.name))
            return &target;
    }
    return nullptr;
}

QDir inputsDir()
{
    return QDir(QStringLiteral(CORVANA_TEST_DATA_DIR "/fuzz"));
}

struct CommittedInput
{
    const FuzzTarget *target;
    QString path;
};

// The inputs in every folder named after a target, in a stable order.
std::vector<CommittedInput> committedInputs()
{
    std::vector<CommittedInput> inputs;
    for (const QString &folder : inputsDir().entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const FuzzTarget *target = targetNamed(folder);
        if (!target)
            continue; // FuzzInputFolders reports it
        std::vector<QString> paths;
        QDirIterator files(inputsDir().filePath(folder), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            paths.push_back(files.next());
        std::sort(paths.begin(), paths.end());
        for (const QString &path : paths)
            inputs.push_back({target, path});
    }
    return inputs;
}

// <target>_<path below the target's folder>, in what GoogleTest allows: letters, digits and '_'.
std::string testName(const testing::TestParamInfo<CommittedInput> &info)
{
    const QDir folder(inputsDir().filePath(QLatin1String(info.param.target->name)));
    std::string name = info.param.target->name + ('_' + folder.relativeFilePath(info.param.path).toStdString());
    for (char &c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

// libFuzzer calls a target's initializer once, before its first input.
void initializeOnce(const FuzzTarget &target)
{
    static std::set<const FuzzTarget *> initialized;
    if (!target.initialize || !initialized.insert(&target).second)
        return;
    static int argc = 1;
    static char program[] = "fuzz_tests";
    static char *arguments[] = {program, nullptr};
    static char **argv = arguments;
    ASSERT_EQ(target.initialize(&argc, &argv), 0);
}

class CommittedFuzzInput : public testing::TestWithParam<CommittedInput>
{
};

TEST_P(CommittedFuzzInput, PassesItsTarget)
{
    QFile file(GetParam().path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    const QByteArray bytes = file.readAll();
    // A buffer of exactly the input's size, as libFuzzer hands it over, so that AddressSanitizer sees a
    // read beyond it.
    const std::vector<uint8_t> data(bytes.begin(), bytes.end());
    initializeOnce(*GetParam().target);
    // 0, or -1 for an input the target keeps out of the corpus; other values are reserved.
    const int result = GetParam().target->testOneInput(data.data(), data.size());
    EXPECT_TRUE(result == 0 || result == -1) << result;
}

INSTANTIATE_TEST_SUITE_P(Committed, CommittedFuzzInput, testing::ValuesIn(committedInputs()), testName);
// With no input committed the suite has nothing to run, which is no fault.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CommittedFuzzInput);

// An input in a folder that names no target would never run.
TEST(FuzzInputFolders, EachNamesATarget)
{
    for (const QString &folder : inputsDir().entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_NE(targetNamed(folder), nullptr) << "tests/data/fuzz/" << qPrintable(folder) << " names no fuzz target";
    EXPECT_TRUE(inputsDir().entryList(QDir::Files).isEmpty()) << "inputs go into a folder named after their target";
}

} // namespace
