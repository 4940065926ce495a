/*
 * Sends one room query to a typed host and port, then leaves the waiting to the open room chooser.
 * Enter and the OK button both lead to SendQuery, which takes the texts from the widgets, turns
 * them into an address and port, sends through the room engine, starts the chooser's countdown and
 * closes the dialog. A text that cannot be used stops this with a message before anything is sent,
 * and the dialog stays open for another try.
 */
#include "screens/ZGEntityFindLobbyScene.h"

#include "gameroom/ZGRoomSearch.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntityDialogBox.h"
#include "net/ZGNetAddress.h"
#include "os/UdpSocket.h"
#include "screens/RoomFinderSettings.h"
#include "screens/ZGEntityChangeLobbyScene.h"

namespace {

constexpr int32_t kMaxAddressLength = 255;
// Enough digits for the highest port, 65535.
constexpr int32_t kMaxPortLength = 5;

// "name[:port]" resolved the way the connection layer resolves host texts; the port given
// here is ignored (the port field decides).
bool ResolveHost(const std::string& text, uint32_t& ip) {
  // Without a colon find gives npos and the whole text is the host. "den:80" gives "den", while
  // ":80" gives an empty host and is refused.
  const std::string host = text.substr(0, text.find(':'));
  if (host.empty()) return false;
  // The dotted form is tried first, so a numeric address needs no name lookup.
  return ParseDottedIp(host, ip) || udp::ResolveIpv4(host, ip);
}

bool ParsePort(const std::string& text, uint16_t& port) {
  // The digit test keeps out signs and spaces, which stoul would accept, and the length limit caps
  // the value at 99999, so the conversion cannot throw. "00080" gives 80; "0" and "70000" fail the
  // range test below, and port is then left as it was.
  if (text.empty() || text.size() > 5 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  const unsigned long value = std::stoul(text);
  if (value == 0 || value > 65535) return false;
  port = static_cast<uint16_t>(value);
  return true;
}

}  // namespace

ZGEntityFindLobbySceneType::ZGEntityFindLobbySceneType(ZGDefinitionBlock* block,
                                                       ZGEntityRegistry& registry)
    : ZGEntity2DSceneType(block, registry) {
  addressText = AddNamedElement("AddressTxt", block);
  addressBox = AddNamedElement("AddressBox", block);
  portText = AddNamedElement("PortTxt", block);
  portBox = AddNamedElement("PortBox", block);
  okButton = AddNamedElement("OKButton", block);
  cancelButton = AddNamedElement("CancelButton", block);
}

ZGEntityBase* ZGEntityFindLobbySceneType::CreateEntity() {
  return new ZGEntityFindLobbyScene(this);
}

ZGEntityFindLobbyScene::ZGEntityFindLobbyScene(ZGEntityBaseType* type) : ZGEntity2DScene(type) {
  ZGEntityFindLobbySceneType* t = FinderType();
  const CVLobbyServices services = t ? t->services.Get() : CVLobbyServices{};
  engine_ = services.Search();
  // Only the address comes from the stored settings; the port starts at this default until
  // SetAddress or typing changes it.
  SetAddress(ReadRoomFinderSettings(services.store).finderAddress, "25121");
}

ZGEntityFindLobbySceneType* ZGEntityFindLobbyScene::FinderType() const {
  return dynamic_cast<ZGEntityFindLobbySceneType*>(GetType());
}

ZGEntity2DScene* ZGEntityFindLobbyScene::Owner() {
  ZGEntityDialogBox* host = GetHostDialog();
  return host && host->GetOwner() ? host->GetOwner() : this;
}

void ZGEntityFindLobbyScene::ShowMessage(const std::string& text) {
  lastMessage_ = text;
  Owner()->ShowMessageBox(text, 0, kButtonsOK);
}

void ZGEntityFindLobbyScene::CloseWith(int32_t result) {
  if (ZGEntityDialogBox* host = GetHostDialog()) host->Close(result);
}

void ZGEntityFindLobbyScene::SetAddress(const std::string& address, const std::string& port) {
  // Both the members and the widgets are set: SendQuery overwrites the members from the widgets,
  // so a value stored only here would be lost.
  address_ = address;
  port_ = port;
  ZGEntityFindLobbySceneType* t = FinderType();
  if (!t) return;
  if (t->addressText && t->addressText->instance) {
    t->addressText->instance->SetString(kPropText, address);
  }
  if (t->portText && t->portText->instance) t->portText->instance->SetString(kPropText, port);
}

bool ZGEntityFindLobbyScene::SendQuery() {
  ZGEntityFindLobbySceneType* t = FinderType();
  if (t && t->addressText && t->addressText->instance) {
    // Without the widget, address_ keeps the value from SetAddress, and the same goes for the port
    // below.
    t->addressText->instance->GetString(kPropGetText, address_);
  }
  if (t && t->portText && t->portText->instance) {
    t->portText->instance->GetString(kPropGetText, port_);
  }
  uint32_t ip = 0;
  uint16_t port = 0;
  if (!ResolveHost(address_, ip)) {
    ShowMessage("Could not find server '" + address_ + "'");
    return false;
  }
  if (!ParsePort(port_, port)) {
    ShowMessage("Could not find server '" + address_ + "' (the port must be 1 to 65535)");
    return false;
  }
  if (engine_) engine_->SendRoomQuery({ip, port});
  // The chooser is looked up before CloseWith because Owner goes through the host dialog. When
  // none is open the query has still gone out, only no countdown starts.
  if (ZGEntity2DScene* chooser = Owner()->FindDialogScene(kKindRoomChooser)) {
    if (auto* scene = dynamic_cast<ZGEntityChangeLobbyScene*>(chooser)) {
      scene->StartFindCountdown(ip, port);
    }
  }
  CloseWith(kQuerySent);
  return true;
}

int ZGEntityFindLobbyScene::KeyPress(int32_t key) {
  // With two fields this simply swaps 1 and 2.
  if (key == 9) focus_ = focus_ == 1 ? 2 : 1;
  // The result can be ignored, since a failed query has already shown its message and left the
  // dialog open.
  if (key == kGuiKeyEnter) SendQuery();
  if (key == kGuiKeyEscape) CloseWith(kCancelled);
  ZGEntityFindLobbySceneType* t = FinderType();
  if (!t) return 0;
  if (focus_ == 1) {
    TypeIntoEntry(t->addressText, key, address_, kMaxAddressLength);
  } else {
    TypeIntoEntry(t->portText, key, port_, kMaxPortLength);
  }
  return 0;
}

int ZGEntityFindLobbyScene::MouseUp(ZGPoint point, int32_t button) {
  // The base scene gets the click first; one it has handled neither moves the focus nor presses a
  // button here.
  if (ZGEntity2DScene::MouseUp(point, button)) return 1;
  ZGEntityFindLobbySceneType* t = FinderType();
  if (!t) return 0;
  if (ClickEntry(t->addressBox, point)) {
    focus_ = 1;
  } else if (ClickEntry(t->portBox, point)) {
    focus_ = 2;
  }
  if (ClickEntry(t->cancelButton, point)) {
    CloseWith(kCancelled);
    return 1;
  }
  if (ClickEntry(t->okButton, point)) return SendQuery() ? 1 : 0;
  return 0;
}

int ZGEntityFindLobbyScene::Think(float elapsed) {
  if (ZGEntityFindLobbySceneType* t = FinderType()) {
    if (t->addressText && t->addressText->instance) {
      // Set anew on each Think, so a focus change by key or click needs no widget update of its
      // own.
      t->addressText->instance->SetUInt(kPropEditing, focus_ == 1);
    }
    if (t->portText && t->portText->instance) {
      t->portText->instance->SetUInt(kPropEditing, focus_ == 2);
    }
  }
  return ZGEntity2DScene::Think(elapsed);
}
