#pragma once
// The system clipboard as the text fields see it. The world starts with one kept in memory
// (headless runs and tests); the windowed client puts the desktop's in its place.
#include <string>

namespace Engine {

class IClipboard {
public:
    virtual ~IClipboard() = default;
    virtual std::string GetText() const = 0;
    virtual void SetText(const std::string& utf8) = 0;
};

class MemoryClipboard : public IClipboard {
public:
    std::string GetText() const override { return text_; }
    void SetText(const std::string& utf8) override { text_ = utf8; }

private:
    std::string text_;
};

}  // namespace Engine
