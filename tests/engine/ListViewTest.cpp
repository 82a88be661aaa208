/*
 * Checks scrolling, row reuse and taps in ListView, and page snapping in PagedView. The fixtures
 * build a list from a row template, a binder that fills a row node for an index, and a row count;
 * the list then moves a few row nodes from index to index as it scrolls. Because of that reuse, a
 * row or button has to be looked up again after a scroll. Input goes through the loop and frames
 * are run in between, since gliding and settling take time.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "EngineFixture.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/PagedView.h"
#include "engine/Text.h"

namespace ludo::engine {
namespace {

using testing::EngineTest;

// A 1000-row list, 100 high rows 10 apart, in a 500 high window.
class ListViewTest : public EngineTest {
 protected:
  void SetUp() override {
    list = Screen().Add<ListView>("LstHistory");
    list->SetSizeDelta({800, 500});
    Node* model = list->Add<Node>("RowTemplate");
    model->SetAnchors({0, 0}, {1, 0});
    model->Add<Text>("TxtRow");
    list->SetRowHeight(100);
    list->SetSpacing(10);
    // Mirrors the list's reports in a set, so tests can compare what it announced with what
    // VisibleIndices says.
    list->OnRowVisible.Add([this](int i) { visible.insert(i); });
    list->OnRowHidden.Add([this](int i) {
      visible.erase(i);
      ++hidden_reports;
    });
    list->SetRowBinder([this](Node& row, int i) {
      row.FindAs<Text>("TxtRow")->SetText("Row " + std::to_string(i));
      ++binds;
    });
    // The count comes last, once template, sizes, observers and binder are in place, so no row can
    // appear without being filled and reported.
    list->SetRowCount(1000);
  }
  // Gives empty text for an index that has no row node now, so a comparison fails instead of
  // reading through null.
  std::string RowText(int index) const {
    Node* row = list->RowFor(index);
    return row ? row->FindAs<Text>("TxtRow")->Value() : "";
  }

  ListView* list = nullptr;
  std::set<int> visible;
  int hidden_reports = 0;
  int binds = 0;
};

TEST_F(ListViewTest, RecyclesRowsAndReportsVisibility) {
  EXPECT_EQ(list->VisibleIndices(), (std::vector<int>{0, 1, 2, 3, 4}));  // 4 full rows and part of a 5th
  EXPECT_EQ(visible, (std::set<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(RowText(3), "Row 3");

  // Rows start 110 apart. The window now covers 230 to 730: row 2 ends at 320 and row 6 starts at
  // 660, while rows 0 and 1 have left, hence two hidden reports.
  list->SetScrollOffset(230);  // rows 2 (partly) to 6
  EXPECT_EQ(list->VisibleIndices(), (std::vector<int>{2, 3, 4, 5, 6}));
  EXPECT_EQ(visible, (std::set<int>{2, 3, 4, 5, 6}));
  EXPECT_EQ(hidden_reports, 2);
  EXPECT_EQ(RowText(6), "Row 6");

  list->ScrollToIndex(900);
  for (int i = 0; i < 50; ++i) list->SetScrollOffset(list->ScrollOffset() + 37);
  // At most six rows can show at once: at offset 60 the window reaches 560, and row 5 starts at
  // 550.
  EXPECT_LE(list->RowNodeCount(), 7u) << "rows are reused, not made per index";
  // Far past the end, so the offset must be clamped. The content is 1000 * 110 - 10 = 109990 high,
  // which puts the largest offset at 109490.
  list->SetScrollOffset(1e9f);
  EXPECT_EQ(list->ScrollOffset(), list->MaxScroll());
  EXPECT_EQ(list->VisibleIndices().back(), 999);

  Quad last = list->RowFor(999)->CanvasQuad();
  Quad view = list->CanvasQuad();
  EXPECT_NEAR(last.center.y + last.size.y / 2, view.center.y + view.size.y / 2, 1e-3)
      << "the last row ends at the bottom";
}

TEST_F(ListViewTest, ACopyMakesItsOwnRowsInsteadOfCopyingThem) {
  auto copy = list->CloneAs<ListView>();
  Screen().AddChild(copy);
  EXPECT_EQ(copy->ChildCount(), 1u) << "only the row template was copied";
  int bound = 0;
  // The copy gets its own binder before its rows are asked for. The row count comes over with the
  // copy, as it is not set here.
  copy->SetRowBinder([&](Node&, int) { ++bound; });
  EXPECT_EQ(copy->VisibleIndices(), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(bound, 5);
}

TEST_F(ListViewTest, ShrinkingTheCountHidesRowsAndClampsTheScroll) {
  list->SetScrollOffset(5000);
  list->SetRowCount(3);
  // Three rows take 3 * 110 - 10 = 320, less than the window's 500, so there is nothing left to
  // scroll and the old offset must fall back to 0.
  EXPECT_EQ(list->ScrollOffset(), 0);
  EXPECT_EQ(list->VisibleIndices(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(visible, (std::set<int>{0, 1, 2}));
  list->SetRowCount(0);
  EXPECT_TRUE(list->VisibleIndices().empty());
  EXPECT_TRUE(visible.empty());
}

TEST_F(ListViewTest, DragScrollsAndGlidesClippedToTheList) {
  Vec2 center = list->CanvasCenter();
  // Dragging up by 300 moves the content up, which raises the offset by the same amount.
  loop.input().Drag(center, center + Vec2{0, -300}, 10);
  EXPECT_NEAR(list->ScrollOffset(), 300, 1e-3);
  float after_drag = list->ScrollOffset();
  run.Frames(30);
  EXPECT_GE(list->ScrollOffset(), after_drag) << "keeps moving a little after release";

  DrawList out;
  loop.BuildDrawList(out);
  int clips = 0;
  for (const auto& cmd : out.commands) {
    if (auto* clip = std::get_if<PushClip>(&cmd)) {
      ++clips;
      // The list is centred on a canvas 1920 high, so its 500 high window runs from 710 to 1210.
      EXPECT_NEAR(clip->min.y, 960 - 250, 1e-3);
      EXPECT_NEAR(clip->max.y, 960 + 250, 1e-3);
    }
  }
  EXPECT_EQ(clips, 1);

  float before_wheel = list->ScrollOffset();
  loop.HandleInput(InputEvent{InputKind::Wheel, center, {0, -1}, {}, 0});
  EXPECT_GT(list->ScrollOffset(), before_wheel);
}

// Rows copied from a template holding a button, each button reporting the index its row shows.
class ListRowButtonTest : public EngineTest {
 protected:
  void SetUp() override {
    list = Screen().Add<ListView>("LstRequests");
    list->SetSizeDelta({800, 500});
    Node* model = list->Add<Node>("RowTemplate");
    model->SetAnchors({0, 0}, {1, 0});
    auto* cancel = model->Add<Button>("BtnCancel");
    // Anchor and pivot at {1, 1} put the button in the row's bottom right corner, where it covers
    // heights 40 to 100 of the row.
    cancel->SetAnchor({1, 1});
    cancel->SetPivot({1, 1});
    cancel->SetSizeDelta({200, 60});
    list->SetRowHeight(100);
    list->SetSpacing(10);
    list->SetRowBinder([this](Node& row, int i) {
      shown[&row] = i;
      // The binder runs again whenever a row node is reused, so the subscription is made once per
      // node; a second one would report each tap twice. The handler looks up the node's index at
      // click time, as an index captured here would go stale after a scroll.
      if (!clicks.contains(&row)) {
        clicks[&row] = row.FindAs<Button>("BtnCancel")->OnClick.Subscribe([this, node = &row] {
          tapped.push_back(shown[node]);
        });
      }
    });
    list->SetRowCount(50);
    run.Frame();
  }
  Button* CancelOf(int index) const {
    Node* row = list->RowFor(index);
    return row ? row->FindAs<Button>("BtnCancel") : nullptr;
  }

  ListView* list = nullptr;
  std::map<Node*, int> shown;
  std::map<Node*, Subscription> clicks;
  std::vector<int> tapped;
};

TEST_F(ListRowButtonTest, AButtonInsideARowTakesTapsBeforeAndAfterAScroll) {
  ASSERT_NE(CancelOf(1), nullptr);
  EXPECT_TRUE(loop.input().Tap(*CancelOf(1)));
  run.Frame();
  EXPECT_EQ(tapped, (std::vector<int>{1}));

  Vec2 center = list->CanvasCenter();
  loop.input().Drag(center, center + Vec2{0, -550}, 10);  // five rows up: row 7 sits where row 2 was
  run.Advance(2);
  ASSERT_NE(CancelOf(7), nullptr);
  EXPECT_TRUE(loop.input().Tap(*CancelOf(7)));
  run.Frame();
  EXPECT_EQ(tapped, (std::vector<int>{1, 7})) << "a recycled row's button answers for the row it shows now";

  Vec2 at = CancelOf(8)->CanvasCenter();
  // Starts on row 8's button but moves 200, so it must become a scroll, not a tap.
  loop.input().Drag(at, at + Vec2{0, 200}, 10);
  EXPECT_EQ(tapped, (std::vector<int>{1, 7})) << "a drag that starts on a button is no tap";
}

TEST_F(ListRowButtonTest, AStillFingerTapsTheButtonItPressedThoughThePanelMovedUnderIt) {
  // A panel sliding in moves the row's button by more than half its width between press and release.
  Vec2 at = CancelOf(2)->CanvasCenter();
  loop.HandleInput(InputEvent{InputKind::PointerDown, at, {}, {}, 0});
  run.Frame();
  // The button is 200 wide, so a shift of 150 takes it clear of the press point, 100 from its old
  // edge. The finger has not moved, so the tap still counts.
  list->SetAnchoredPosition({-150, 0});
  run.Frame();
  ASSERT_FALSE(CancelOf(2)->ContainsCanvasPoint(at));
  loop.HandleInput(InputEvent{InputKind::PointerUp, at, {}, {}, 0});
  EXPECT_EQ(tapped, (std::vector<int>{2}));

  // A finger that wandered off the button and came up elsewhere taps nothing.
  at = CancelOf(3)->CanvasCenter();
  loop.HandleInput(InputEvent{InputKind::PointerDown, at, {}, {}, 0});
  // Row 3's button reaches 30 below its centre, so 60 lands beyond it, in row 4 but above that
  // row's button.
  loop.HandleInput(InputEvent{InputKind::PointerUp, at + Vec2{0, 60}, {}, {}, 0});
  EXPECT_EQ(tapped, (std::vector<int>{2}));
}

TEST_F(ListRowButtonTest, APressOnAGlidingListStopsItAndTheNextTapCounts) {
  Vec2 center = list->CanvasCenter();
  loop.HandleInput(InputEvent{InputKind::PointerDown, center, {}, {}, 0});
  // A frame between moves gives the drag a speed over time, which the list carries on with after
  // release.
  for (int i = 1; i <= 10; ++i) {
    run.Frame();
    loop.HandleInput(
        InputEvent{InputKind::PointerMove, center + Vec2{0, -40.0f * static_cast<float>(i)}, {}, {}, 0});
  }
  run.Frame();
  loop.HandleInput(InputEvent{InputKind::PointerUp, center + Vec2{0, -400}, {}, {}, 0});  // a fling
  run.Frames(3);
  const float gliding = list->ScrollOffset();
  run.Frame();
  ASSERT_GT(list->ScrollOffset(), gliding) << "the list glides after the fling";

  // The first visible row may be cut off at the top; the second lies wholly inside the window, so
  // its button can be hit.
  const int row = list->VisibleIndices()[1];
  // TapAt returns true because the list took the press, even though no button was clicked.
  EXPECT_TRUE(loop.input().TapAt(CancelOf(row)->CanvasCenter()));
  const float caught = list->ScrollOffset();
  run.Frames(10);
  EXPECT_EQ(list->ScrollOffset(), caught) << "the press stopped the glide";
  EXPECT_TRUE(tapped.empty()) << "the press that stopped the list tapped nothing";

  EXPECT_TRUE(loop.input().Tap(*CancelOf(row)));
  EXPECT_EQ(tapped, (std::vector<int>{row}));
}

TEST_F(EngineTest, PagedViewSnapsToTheNearestPageAndReportsTheChange) {
  auto* pages = Screen().Add<PagedView>("Banners");
  pages->SetSizeDelta({1000, 400});
  for (int i = 0; i < 3; ++i) pages->Add<Node>("Page" + std::to_string(i));
  std::vector<int> changes;
  pages->OnPageChanged.Add([&](int p) { changes.push_back(p); });

  Vec2 c = pages->CanvasCenter();
  // 700 of a page 1000 wide puts the position at 0.7, nearer to page 1 than to page 0.
  loop.input().Drag(c, c + Vec2{-700, 0}, 4);  // most of a page to the left
  run.Advance(1);
  EXPECT_EQ(pages->CurrentPage(), 1);
  EXPECT_FLOAT_EQ(pages->Position(), 1);
  run.Frame();
  EXPECT_NEAR(pages->Find("Page1")->CanvasCenter().x, 540, 1e-3) << "the current page fills the view";

  pages->SetPage(5, false);
  EXPECT_EQ(pages->CurrentPage(), 2) << "clamped to the last page";
  // One report per change, carrying the clamped index 2 and not the requested 5.
  EXPECT_EQ(changes, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace ludo::engine
