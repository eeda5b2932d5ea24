#pragma once

// A DSP definition library holding one definition file, for amplifier objects that need the
// definition of their model.

#include "support/dspdefinitionfile.h"
#include "qel/project/dsplibrary.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

struct DspDefinitionFixture
{
    void make(const DspDefinitionFile::Definition &definition)
    {
        ASSERT_TRUE(dir.isValid());
        const QString fixtures = dir.filePath(QStringLiteral("fixtures"));
        ASSERT_TRUE(QDir().mkpath(fixtures));
        DspDefinitionFile::write(fixtures + QStringLiteral("/amp.ddd"), dir.filePath(QStringLiteral("work")), definition);
        library = std::make_unique<Qel::DspLibrary>(projectTestRepository(), QDir(fixtures),
                                                    QDir(dir.filePath(QStringLiteral("base"))));
        ASSERT_EQ(library->rowCount(), 1);
    }

    QTemporaryDir dir;
    std::unique_ptr<Qel::DspLibrary> library;
};
