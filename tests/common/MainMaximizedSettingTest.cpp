// The main window's maximized state in the settings: "Form# 0 Maximized:" is written only
// while the window is maximized, so the settings of a window that is not keep exactly the names
// of earlier versions, and settings without it (as earlier versions wrote them) read as not
// maximized.
#include "ServicesFixture.h"

#include "common/Registry.h"

namespace dv::test {
namespace {

using MainMaximizedSetting = ServicesTest;

TEST_F(MainMaximizedSetting, WrittenOnlyWhileMaximizedAndReadBack)
{
    g::FormPositions[0] = {1365, 2055, 0, 0};
    g::MainMaximized = true;
    Save_Settings({});
    QString v;
    ASSERT_TRUE(Get_Key_Value(reg::HKCU, reg::Startup, "Form# 0 Maximized:", v));
    EXPECT_EQ(v, "True");
    g::ResetSharedServices();
    ASSERT_FALSE(g::MainMaximized);
    Read_Registry();
    EXPECT_TRUE(g::MainMaximized);
    EXPECT_EQ(g::FormPositions[0][0], 1365);  // its normal place
    EXPECT_EQ(g::FormPositions[0][1], 2055);

    g::MainMaximized = false;
    Save_Settings({});
    QStringList names = sys::RegValueNames(reg::HKCU, reg::Startup);
    QStringList want = StartupValueNames();
    names.sort();
    want.sort();
    EXPECT_EQ(names, want);
    g::MainMaximized = true;
    Read_Registry();  // settings as an earlier version wrote them
    EXPECT_FALSE(g::MainMaximized);
}

}  // namespace
}  // namespace dv::test
