#include "ingame/GameWinDialogController.h"

#include <fmt/format.h>

#include "table/LPlayerBaseController.h"

namespace ludo::ingame {
namespace {

using engine::Vec2;

constexpr float kRowHeight = 150;
constexpr double kBannerIn = 0.3;
constexpr double kBannerBack = 0.2;

template <typename T>
T* Add(engine::Node& parent, const std::string& name, Vec2 size, Vec2 at = {}) {
  T* node = parent.Add<T>(name);
  node->SetSizeDelta(size);
  node->SetAnchoredPosition(at);
  return node;
}

engine::Text* AddLabel(engine::Node& parent, const std::string& name, Vec2 size, Vec2 at, float fontSize,
                       engine::TextAlign align = engine::TextAlign::Center, const char* color = "#FFFFFF") {
  auto* text = Add<engine::Text>(parent, name, size, at);
  engine::TextStyle style;
  style.font_role = "title";
  style.size = fontSize;
  style.bold = true;
  style.color = engine::Color::FromHex(color);
  style.align = align;
  style.wrap = false;
  style.outline = {0.08f, 0.05f, 0.2f, 0.9f};
  style.outline_width = 3;
  text->SetStyle(style);
  return text;
}

engine::Button* AddButton(engine::Node& parent, const std::string& name, const std::string& label, Vec2 size, Vec2 at) {
  auto* button = Add<engine::Button>(parent, name, size, at);
  button->SetSprite("GamePlay/dice_panel");
  AddLabel(*button, "Label", size, {}, size.y * 0.4f);
  button->FindAs<engine::Text>("Label")->SetText(label);
  return button;
}

}  // namespace

void WinnerItem::SetData(const records::LWinningDataModel& entry, bool isLocalGame) {
  root->SetActive(true);
  txtRank->SetText(std::to_string(entry.Rank));
  if (ImgRank) ImgRank->SetSprite("GamePlay/Rank/" + std::to_string(entry.Rank));
  txtName->SetText(entry.Name.value_or(""));
  txtWinAmount->SetText("");
  if (!isLocalGame) {
    if (entry.WinAmt > 0) {
      txtWinAmount->SetText(fmt::format("+{}", entry.WinAmt));
    } else {
      txtWinAmount->SetText(fmt::format("{}", entry.WinAmt));
      txtWinAmount->SetColor({1, 0, 0, 1});
    }
  }
  ImgProfilePic->SetSprite(table::PicturePath(entry.PicUrl.value_or("")));
}

GameWinDialogController::GameWinDialogController(engine::Node& parent, table::TableContext& context,
                                                 std::string userId)
    : context_(context), userId_(std::move(userId)) {
  root_ = Add<engine::Node>(parent, "GameWinDialog", {0, 0});
  root_->SetAnchors({0, 0}, {1, 1});
  auto* veil = Add<engine::Image>(*root_, "Veil", {0, 0});
  veil->SetAnchors({0, 0}, {1, 1});
  veil->SetSprite("GamePlay/table_background");
  veil->SetOpacity(0.94f);
  veil->SetRaycastTarget(true);
  auto* panel = Add<engine::Image>(*root_, "MainPanel", {920, 1060}, {0, 40});
  panel->SetSprite("GamePlay/result_panel");
  AddLabel(*panel, "TxtTitle", {800, 80}, {0, -440}, 52, engine::TextAlign::Center, "#FFD23F")->SetText("Results");
  list_ = Add<engine::Node>(*panel, "List", {800, 640}, {0, -60});
  textResultMsg_ = AddLabel(*panel, "TextResultMsg", {800, 70}, {0, 300}, 40);
  btnBackToLobby_ = AddButton(*panel, "BtnBackToLobby", "Back to Lobby", {500, 112}, {0, 410});
  btnShare_ = AddButton(*panel, "BtnShare", "Share", {240, 96}, {320, 410});
  btnClose_ = AddButton(*panel, "BtnClose", "X", {96, 96}, {400, -470});
  victory_ = Add<engine::Image>(*root_, "VictoryPanel", {760, 228}, destination_);
  victory_->SetSprite("GamePlay/victory");
  root_->SetActive(false);
}

GameWinDialogController::~GameWinDialogController() { context_.scheduler.CancelAll(this); }

WinnerItem GameWinDialogController::MakeRow(int index) {
  WinnerItem row;
  const float y = -240 + kRowHeight * static_cast<float>(index);
  auto* back = Add<engine::Image>(*list_, "WinnerItem" + std::to_string(index), {780, 132}, {0, y});
  back->SetSprite("GamePlay/result_row");
  row.root = back;
  row.ImgRank = Add<engine::Image>(*back, "ImgRank", {110, 110}, {-320, 0});
  row.txtRank = AddLabel(*back, "txtRank", {60, 60}, {-320, 0}, 1);
  row.txtRank->SetActive(false);  // the badge carries the number
  auto* frame = Add<engine::Image>(*back, "Frame", {108, 108}, {-190, 0});
  frame->SetSprite("GamePlay/dice_panel");
  row.ImgProfilePic = Add<engine::Image>(*frame, "ImgProfilePic", {92, 92});
  row.txtName = AddLabel(*back, "txtName", {360, 70}, {60, 0}, 40, engine::TextAlign::Left);
  row.txtWinAmount = AddLabel(*back, "txtWinAmount", {160, 70}, {300, 0}, 38, engine::TextAlign::Right, "#7CFC8A");
  return row;
}

void GameWinDialogController::InitDialog(std::vector<records::LWinningDataModel> dataList,
                                         std::function<void()> onBackToLobby, bool isLocalGame) {
  dataList_ = std::move(dataList);
  root_->SetActive(true);
  root_->SetAsLastSibling();
  const records::LWinningDataModel* mine = nullptr;
  for (const auto& entry : dataList_)
    if (entry.UserId == userId_) mine = &entry;
  const bool won = mine && mine->WinAmt > 0;
  btnShare_->SetActive(won);
  textResultMsg_->SetText(won ? "Share your success!" : "Better luck next time!");
  onBackToLobby_ = std::move(onBackToLobby);
  for (WinnerItem& row : items_) row.root->Destroy();
  items_.clear();
  for (size_t i = 0; i < dataList_.size(); ++i) {
    items_.push_back(MakeRow(static_cast<int>(i)));
    items_.back().SetData(dataList_[i], isLocalGame);
  }
  // Games on the phone always show the victory banner; online results are shown by the online flow.
  InitVictoryPanel();

  clicks_.clear();
  clicks_.push_back(btnBackToLobby_->OnClick.Subscribe([this] {
    context_.Play(table::AUDIO::BUTTON_CLICK);
    BackToLobby();
  }));
  clicks_.push_back(btnClose_->OnClick.Subscribe([this] {
    context_.Play(table::AUDIO::BUTTON_CLICK);
    BackToLobby();
  }));

  context_.scheduler.CancelInvoke(this, "AutoClose");
  seconds_ = 0;
  limit_ = (!dataList_.empty() && dataList_.front().WinAmt != 0) ? 30 : 40;
  context_.scheduler.InvokeRepeating(this, "AutoClose", 1.0, 1.0, [this] {
    if (++seconds_ >= limit_) BackToLobby();
  });
}

void GameWinDialogController::InitVictoryPanel() {
  context_.tweens.Kill(victory_);
  victory_->SetActive(true);
  victory_->SetAnchoredPosition({0, -1100});
  victory_->SetScale(1.0f);
  context_.tweens.Move(*victory_, destination_, kBannerIn).SetEase(engine::Ease::OutQuad);
  engine::Image* banner = victory_;
  context_.tweens.Scale(*victory_, 1.3f, kBannerIn).SetEase(engine::Ease::OutBounce).OnComplete([this, banner] {
    context_.tweens.Scale(*banner, 1.0f, kBannerBack).SetEase(engine::Ease::InBounce);
  });
}

void GameWinDialogController::BackToLobby() {
  context_.scheduler.CancelInvoke(this, "AutoClose");
  if (onBackToLobby_) {
    auto back = onBackToLobby_;
    back();
  }
}

void GameWinDialogController::HideDialog() {
  context_.scheduler.CancelInvoke(this, "AutoClose");
  clicks_.clear();
  root_->SetActive(false);
}

}  // namespace ludo::ingame
