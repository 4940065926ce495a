#pragma once
#include <memory>
#include <string>
#include <vector>

#include "gui/ZGEntity2DGUIElement.h"
#include "util/ZGEntityRef.h"

class ZGEntity2DGUIFont;

// A line of text or a wrapped paragraph, and the editable input field: caret, password
// masking, digit and address filters and a single-line window over long text.
class ZGEntity2DGUITextType : public ZGEntity2DGUIElementType {
 public:
  ZGEntity2DGUITextType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ~ZGEntity2DGUITextType() override;
  ZGEntityBase* CreateEntity() override;
  int Load(bool reload) override;
  void Unload() override;
  bool IsA(uint32_t kind) const override {
    return kind == kKindText || ZGEntity2DGUIElementType::IsA(kind);
  }
  ZGEntity2DGUIFont* Font() const { return font_.get(); }

  ZGEntityRef fontRef;
  std::string defaultText;
  int32_t clickWidth = -1;
  int32_t wrapWidth = -1;
  int32_t windowSize = 0;
  int32_t defaultJustify = kJustifyLeft;
  bool password = false;
  bool numbersOnly = false;
  bool ipAddress = false;

 private:
  std::unique_ptr<ZGEntity2DGUIFont> font_;
};

class ZGEntity2DGUIText : public ZGEntity2DGUIElement {
 public:
  static constexpr int32_t kDefaultMaxLength = 256;

  explicit ZGEntity2DGUIText(ZGEntityBaseType* type);

  int SetUInt(uint32_t id, uint32_t value) override;
  int GetUInt(uint32_t id, uint32_t& value) override;
  int SetString(uint32_t id, const std::string& value) override;
  int GetString(uint32_t id, std::string& value) override;
  int Think(float elapsed) override;
  int Draw() override;
  bool Click(ZGPoint point) override;
  void Invalidate() override;
  ZGRect DrawnArea() const override;
  ZGEntity2DGUIFont* GetFont() override;
  // Edits the text with one key; 0 when the key was refused.
  virtual int KeyPress(int32_t key);

  const std::string& GetText() const { return text_; }
  const std::vector<std::string>& GetLines() const { return lines_; }
  int32_t GetCaret() const { return caret_; }
  bool IsEditing() const { return editing_; }
  int32_t GetJustification() const { return justification_; }
  // What a window of W characters shows of the text with the caret at k, and where the
  // caret falls inside it (before masking).
  static std::string WindowOf(const std::string& text, int32_t caret, int32_t window,
                              int32_t& caretInShown, bool password);

 protected:
  ZGEntity2DGUITextType* TextType() const;
  void SetText(const std::string& text);
  // The caret's line and column in wrapped text.
  void CaretToLine(int32_t& line, int32_t& column) const;
  int32_t LineToCaret(int32_t line, int32_t column) const;
  bool AcceptAddressKey(char c) const;

  std::string text_;
  std::vector<std::string> lines_;
  bool editing_ = false;
  float blink_ = 0.0f;
  int32_t justification_ = kJustifyLeft;
  bool rewrap_ = true;
  int32_t caret_ = 0;
  int32_t maxLength_ = kDefaultMaxLength;
  int32_t textWidth_ = 0;
  int32_t windowSize_ = 0;
};
