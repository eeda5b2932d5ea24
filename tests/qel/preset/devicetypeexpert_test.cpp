#include "qel/preset/devicetypeexpert.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// An implementation with state of its own, as the library-backed one has: destroying it through the
// interface must run its destructor (ASan reports a mismatched delete otherwise).
class NamingExpert : public Qel::DeviceTypeExpert
{
public:
    explicit NamingExpert(bool *destroyed) : m_destroyed(destroyed) {}
    ~NamingExpert() override { *m_destroyed = true; }

    QString modelNameOrType(const Zan::Device *device, bool fullIdIfUnknown) const override
    {
        if (!device)
            return QStringLiteral("?");
        return fullIdIfUnknown ? m_fullId : m_name;
    }

private:
    bool *m_destroyed;
    QString m_name = QStringLiteral("unknown");
    QString m_fullId = QStringLiteral("1.2.3");
};

TEST(DeviceTypeExpert, SharedThroughInterfaceAndDestroyedAsItsImplementation)
{
    bool destroyed = false;
    {
        std::shared_ptr<const Qel::DeviceTypeExpert> expert = std::make_shared<NamingExpert>(&destroyed);
        std::shared_ptr<const Qel::DeviceTypeExpert> copy = expert;
        expert.reset();
        EXPECT_EQ(copy->modelNameOrType(nullptr, true), QStringLiteral("?"));
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);

    destroyed = false;
    std::unique_ptr<Qel::DeviceTypeExpert> owned(new NamingExpert(&destroyed));
    owned.reset();
    EXPECT_TRUE(destroyed);
}

} // namespace
