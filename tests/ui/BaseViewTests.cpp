#include "UiTestSupport.h"
#include "ui/views/ViewTransition.h"

using namespace Velmo::Frontend;
using namespace UiTest;

TEST_F(UiFixture, Smoke) {
    auto& v = MakeViewNode<TestView>(world, &Root(), "V");
    v.Show();
    EXPECT_EQ(v.state, ViewState::Visible);
}
