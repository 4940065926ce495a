// Room news and personal mailboxes.
#include <algorithm>

#include "gameroom/LobbyNames.h"
#include "gameroom/ZGLobbyCallback.h"
#include "net/ZGConnectionManager.h"

using namespace lobbymsg;

namespace {

// PostNews refuses a longer subject before sending, ServerPostNews checks again on arrival, and
// ClientNews cuts at the same limit. Raising it must keep the largest item within one connection
// message.
constexpr size_t kMaxSubject = 80;
// An item of the longest name, subject and body still fits one connection message.
constexpr size_t kMaxBody = 500;
// A batch is sent as soon as it reaches this many bytes, well below the 1024 of kGroup, so a long
// list goes out as several medium messages.
constexpr int kNewsFlushBytes = 768;
constexpr const char* kCannotSaveNews = "Server error: the game room cannot save news now.";
constexpr const char* kNewsTooLong = "The subject or the body is too long.";
// Read whole, so that a longer subject or body is refused rather than kept cut.
constexpr size_t kReadNewsText = 1023;
// Type, room GUID and player ID come before the item count.
constexpr int kCountBit = 32 + 128 + 32;

// Size of one item as ServerNewsRequest writes it, so this sum must change together with the
// fields there. The fixed fields take 104 bits, and each of the three texts takes its characters
// plus one byte. A sender name of 9, a subject of 20 and a body of 100 characters give 104 + 8 *
// 132 = 1160 bits, or 145 bytes.
int ItemBits(const ZGLobbyNewsItem& item) {
  return 32 + 4 + 16 + 4 + 5 + 5 + 6 + 32 +
         8 * static_cast<int>(item.senderName.size() + item.subject.size() + item.body.size() + 3);
}

}  // namespace

// Names the highest news ID the local player already holds, so that the answer brings just what
// came later. With an empty list that is 0. In server mode the message is built all the same and
// handed straight to ServerNewsRequest, so both kinds of player go through one handler.
void ZGLobbyCallback::RequestNews() {
  if (!lobby_ || !localPlayer_) return;
  int32_t highest = 0;
  for (const auto& item : localPlayer_->news) highest = std::max(highest, item.id);
  LobbyMessage m(kNewsRequest, kShort);
  m.Guid(lobby_->guid).Int(localPlayer_->id).Int(highest);
  if (mode_ == kServer) {
    // The host reads the room's own lists.
    LobbyReader in(m.Data(), m.Length());
    ServerNewsRequest(lobby::kLocalConnection, in);
    return;
  }
  SendToServer(m, ZGConnectionManager::kReliable);
}

// Answers with the room news and the personal items above the ID the player named, packed into as
// many messages as needed. The named ID also serves as a receipt for the mailbox: a remote
// player's older personal items are deleted here, while room news stays for the other players.
void ZGLobbyCallback::ServerNewsRequest(int connection, LobbyReader& in) {
  const ZGGuid room = in.Guid();
  const int32_t playerId = in.Int();
  const int32_t highest = in.Int();
  if (room != lobby_->guid || !Bound(connection, playerId, "news request")) return;
  ZGLobbyPlayer* p = PlayerOn(connection);
  if (!p->IsOnline() && connection != lobby::kLocalConnection) return;
  std::vector<ZGLobbyNewsItem> items;
  // Room and personal items draw their IDs from the same TakeNewsId counter, so a single highest
  // ID covers both lists. A player naming 12 gets items 13 and up from either.
  for (const auto& item : lobby_->news) {
    if (item.id > highest) items.push_back(item);
  }
  for (const auto& item : p->news) {
    if (item.id > highest) items.push_back(item);
  }
  // The client holds every personal item up to the highest ID it named.
  if (connection != lobby::kLocalConnection) {
    const size_t before = p->news.size();
    // Items collected above have higher IDs and stay in the mailbox until a later request names
    // them, so an answer lost on the way can be asked for again. The host is excluded because this
    // list is also the copy its own player reads.
    std::erase_if(p->news, [&](const ZGLobbyNewsItem& item) { return item.id <= highest; });
    if (p->news.size() != before) {
      lobby_->SavePlayerNews(*p);
      lobby_->SaveRoomFile();
    }
  }
  if (connection == lobby::kLocalConnection) {
    // The loop runs over copies, so inserting into the player's own list cannot disturb it.
    // Personal items already in that list are recognised as duplicates and skipped.
    for (const auto& item : items) AddNewsItem(item);
    return;
  }
  auto start = [&] {
    auto m = std::make_unique<LobbyMessage>(kNews, kGroup);
    // The count is not known yet. Eight zero bits hold its place until finish writes the real
    // number.
    m->Guid(room).Int(playerId).Bits(0, 8);
    return m;
  };
  auto finish = [&](LobbyMessage& m, uint32_t count) {
    ZGBitStream& s = m.Stream();
    // Distance from the write position back to the count field at bit 192. With one item of 1160
    // bits the stream stands at 192 + 8 + 1160 = 1360, so back is 1168; after the 8 bits of the
    // count are written, skipping 1160 forward returns to the end, and the length is right again.
    const int back = static_cast<int>(s.BitsUsed()) - kCountBit;
    s.Skip(-back);
    s.WriteBits(count, 8);
    s.Skip(back - 8);
    SendReliable(connection, m);
  };
  std::unique_ptr<LobbyMessage> m = start();
  uint32_t count = 0;
  for (const auto& item : items) {
    // A message is cut at its buffer's size or at what one connection message carries.
    const int limitBits =
        std::min(kGroup, ZGConnectionManager::MaxPayload(ZGConnectionManager::kReliable)) * 8;
    // The count field has 8 bits, so 255 items are the most one message can announce. The size is
    // tested before the item is written, because a message that has overflowed is not sent at all.
    if (count == 255 || static_cast<int>(m->Stream().BitsUsed()) + ItemBits(item) > limitBits) {
      finish(*m, count);
      m = start();
      count = 0;
    }
    // ClientNews reads these fields in this order and with these widths. Nothing in the message
    // describes its layout, so a change here needs the same change there and in ItemBits.
    m->Int(item.id).Bits(static_cast<uint32_t>(item.kind), 4).Bits(item.posted.year, 16);
    m->Bits(item.posted.month, 4).Bits(item.posted.day, 5).Bits(item.posted.hour, 5);
    m->Bits(item.posted.minute, 6).Int(item.senderId).Text(item.senderName);
    m->Text(item.subject).Text(item.body);
    ++count;
    if (m->Length() >= kNewsFlushBytes) {
      finish(*m, count);
      m = start();
      count = 0;
    }
  }
  // Sends the last, partly filled batch. Nothing goes out when there was no new item or when the
  // last one had just completed a batch.
  if (count > 0) finish(*m, count);
}

// Takes over the items of one batch. A server ignores the message, since its own player gets news
// directly from ServerNewsRequest.
void ZGLobbyCallback::ClientNews(LobbyReader& in) {
  const ZGGuid room = in.Guid();
  // The player ID is read just to move past it; AddNewsItem files the items under the local
  // player.
  in.Int();
  const uint32_t count = in.Bits(8);
  if (room != lobby_->guid || mode_ == kServer) return;
  for (uint32_t i = 0; i < count; ++i) {
    ZGLobbyNewsItem item;
    item.id = in.Int();
    item.kind = static_cast<int32_t>(in.Bits(4));
    item.posted.year = static_cast<uint16_t>(in.Bits(16));
    item.posted.month = static_cast<uint16_t>(in.Bits(4));
    item.posted.day = static_cast<uint16_t>(in.Bits(5));
    item.posted.hour = static_cast<uint16_t>(in.Bits(5));
    item.posted.minute = static_cast<uint16_t>(in.Bits(6));
    item.senderId = in.Int();
    item.senderName = in.Text(lobby::kMaxFileText);
    item.subject = in.Text(kMaxSubject);
    item.body = in.Text(kMaxBody);
    // A missing field reads as 0 or empty, so an item cut off at the end would look like a real
    // one. It is dropped here, while the complete items before it are kept.
    if (!in.Complete()) return;
    AddNewsItem(item);
  }
}

// Keeps the list in order of posting time and free of duplicates, judged by kind and ID together.
// The same news may therefore arrive twice, as after a repeated request, without showing twice.
void ZGLobbyCallback::AddNewsItem(const ZGLobbyNewsItem& item) {
  if (!localPlayer_) return;
  auto& list = localPlayer_->news;
  for (const auto& held : list) {
    if (held.kind == item.kind && held.id == item.id) return;
  }
  // Finds the first held item posted later than the new one. Items with equal times thus stay in
  // order of arrival, and the newest item goes to the end.
  auto at = std::find_if(list.begin(), list.end(), [&](const ZGLobbyNewsItem& held) {
    return item.posted.Before(held.posted);
  });
  list.insert(at, item);
  ++lobby_->playerChanges;
}

// Checks the lengths before sending, so that the player learns of them at once. Nothing is added
// to the local list here; the outcome comes back as a kNewsResult and is shown by
// ClientNewsResult.
void ZGLobbyCallback::PostNews(const std::string& recipientName, const std::string& subject,
                               const std::string& body) {
  if (!lobby_ || !localPlayer_) return;
  if (subject.size() > kMaxSubject || body.size() > kMaxBody) {
    ui_->MessageBox("Your news is too long to be sent.\r\nA subject may be at most " +
                    std::to_string(kMaxSubject) + " characters long and a body at most " +
                    std::to_string(kMaxBody) + ".");
    return;
  }
  LobbyMessage m(kPostNews, kGroup);
  m.Guid(lobby_->guid).Text(recipientName).Int(localPlayer_->id);
  m.Text(subject).Text(body);
  SendToServer(m, ZGConnectionManager::kReliable);
}

// Checks a posted item step by step and stores it as room news or in one player's mailbox. The
// sender gets a result code on each way out except the rate limit. The stored name and time are
// the server's own, not taken from the message.
void ZGLobbyCallback::ServerPostNews(int connection, LobbyReader& in) {
  const ZGGuid room = in.Guid();
  const std::string recipientName = in.Text(lobby::kMaxFileText);
  const int32_t senderId = in.Int();
  const std::string subject = in.Text(kReadNewsText);
  const std::string body = in.Text(kReadNewsText);
  auto result = [&](uint8_t code, const std::string& text) {
    LobbyMessage m(kNewsResult, kAnswer);
    m.Bits(code, 8).Text(text);
    SendReliable(connection, m);
  };
  if (room != lobby_->guid) return result(kNewsWrongRoom, "");
  ZGLobbyPlayer* sender = lobby_->FindPlayer(senderId);
  if (!sender || !Bound(connection, senderId, "news post")) {
    return result(kNewsSenderNotFound, "");
  }
  // A sender over the rate gets no answer, since answering every message of a flood would add
  // traffic of its own. It stands after the identity check, so the rate is charged to the player
  // the connection belongs to.
  if (!RelayAllowed(connection)) return;
  if (subject.size() > kMaxSubject || body.size() > kMaxBody) {
    return result(kNewsServerError, kNewsTooLong);
  }
  if (!sender->HasRight(lobby::kRightPostNews)) return result(kNewsNotAllowed, "");
  ZGLobbyNewsItem item;
  item.posted = ZGLobbyTime::Now();
  item.senderId = sender->id;
  item.senderName = sender->name;
  item.subject = subject;
  item.body = body;
  // An empty recipient or "All" in any letter case addresses the whole room. ValidatePlayerName
  // reserves that word, so a new player cannot take it as a name.
  if (recipientName.empty() || lobbynames::SameName(recipientName, "All")) {
    if (!sender->HasRight(lobby::kRightAdministrator)) return result(kNewsAdminsOnly, "");
    item.kind = ZGLobbyNewsItem::kRoomNews;
    item.id = lobby_->TakeNewsId();
    lobby_->news.push_back(item);
    if (!lobby_->SaveRoomFile()) {
      // Nobody is told "posted" for news the room cannot keep.
      lobby_->news.pop_back();
      return result(kNewsServerError, kCannotSaveNews);
    }
    return result(kNewsPosted, "");
  }
  ZGLobbyPlayer* recipient = lobby_->FindPlayerByName(recipientName);
  if (!recipient) return result(kNewsRecipientNotFound, recipientName);
  if (recipient->news.size() > lobby::kMaxMailbox) {
    return result(kNewsMailboxFull, recipient->name);
  }
  item.kind = ZGLobbyNewsItem::kPersonal;
  item.id = lobby_->TakeNewsId();
  recipient->news.push_back(item);
  // The item is taken back out of the mailbox when the room file cannot be written, so the
  // sender's error and the stored state agree. The player's own news is saved after that point.
  if (!lobby_->SaveRoomFile()) {
    recipient->news.pop_back();
    return result(kNewsServerError, kCannotSaveNews);
  }
  lobby_->SavePlayerNews(*recipient);
  result(kNewsPosted, "");
}

// The meaning of the text depends on the code: it is the recipient's name for an unknown recipient
// or a full mailbox, and the whole message for a server error.
void ZGLobbyCallback::ClientNewsResult(LobbyReader& in) {
  const uint32_t code = in.Bits(8);
  const std::string name = in.Text(lobby::kMaxFileText);
  switch (code) {
    case kNewsPosted:
      Status("News Posted Successfully");
      break;
    case kNewsWrongRoom:
      ui_->MessageBox("Error Posting News!\r\n\r\nGame Room ID does not match Server's ID");
      Status("Game Room ID does not match Server's ID");
      break;
    case kNewsSenderNotFound:
      ui_->MessageBox("Error Posting News!\r\n\r\nSender Could not be found on the Server.");
      Status("News Sender not found on Server.");
      break;
    case kNewsAdminsOnly:
      ui_->MessageBox(
          "Error Posting News!\r\n\r\nOnly Administrators can post news to the game "
          "room.");
      Status("Only Admins can post News to game room.");
      break;
    case kNewsRecipientNotFound:
      ui_->MessageBox("Error Posting News!\r\n\r\nRecipient " + name +
                      " could not\r\nbe found on the server.");
      Status("News Recipient not found on server.");
      break;
    case kNewsMailboxFull:
      ui_->MessageBox("Error Posting News!\r\n\r\nRecipient " + name + "'s mailbox is full.");
      Status("News Recipient's mailbox is full.");
      break;
    case kNewsGuest:
      ui_->MessageBox("Error Posting News!\r\n\r\nGuests are not allowed to post news.");
      Status("Posting not allowed by guests.");
      break;
    case kNewsNotAllowed:
      ui_->MessageBox(
          "Error Posting News!\r\n\r\nYour posting privledges have been revoked.\r\n"
          "Contact an administrator for more information.");
      Status("Not authorized to post.");
      break;
    default:
      // A server error names itself; other codes are not this version's.
      ui_->MessageBox("Error Posting News!\r\n\r\n" +
                      (name.empty() ? "Response Code: " + std::to_string(code) : name));
      Status("Error posting news.");
      break;
  }
}
