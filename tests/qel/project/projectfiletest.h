#pragma once

#include "qel/project/projectschema.h"
#include "support/sqltestconnection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// A fresh version-8 project file in a temporary folder, with the connection under test and a second
// one that observes what reached the file.
class ProjectFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(Qel::createOrMigrateProjectSchema(file.db()));
    }

    QTemporaryDir dir;
    SqlTestConnection file{dir.filePath(QStringLiteral("project.jovp"))};
    SqlTestConnection observer{dir.filePath(QStringLiteral("project.jovp"))};
};
