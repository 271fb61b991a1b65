#include "tftp/tftp_packet.h"

#include <algorithm>
#include <cstring>

namespace {
// The options an OACK carries, in the order it carries them.
constexpr const char* kOackOrder[] = {"tsize", "blksize", "timeout"};

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

std::unique_ptr<tftp> tftp::Allocate(uint16_t size) {
    return std::unique_ptr<tftp>(new tftp(size));
}

std::unique_ptr<tftp> tftp::Copy(const tftp& packet) {
    std::unique_ptr<tftp> copy(new tftp(packet.m_Length));
    std::copy_n(packet.m_Data.begin(), packet.m_Length, copy->m_Data.begin());
    return copy;
}

uint16_t tftp::GetOpcode() const {
    if (m_Length < 2) return 0;
    return static_cast<uint16_t>(m_Data[0] << 8 | m_Data[1]);
}

void tftp::SetOpcode(uint16_t opcode) {
    m_Data[0] = static_cast<uint8_t>(opcode >> 8);
    m_Data[1] = static_cast<uint8_t>(opcode);
}

uint16_t tftp::GetBlock() const {
    if (m_Length < 4) return 0;
    return static_cast<uint16_t>(m_Data[2] << 8 | m_Data[3]);
}

void tftp::SetBlock(uint16_t block) {
    m_Data[2] = static_cast<uint8_t>(block >> 8);
    m_Data[3] = static_cast<uint8_t>(block);
}

size_t tftp::SkipString(size_t from) const {
    if (from >= m_Length) return m_Length + 1;
    const auto* end = m_Data.data() + m_Length;
    const auto* nul = std::find(m_Data.data() + from, end, 0);
    return nul == end ? m_Length + 1 : static_cast<size_t>(nul - m_Data.data()) + 1;
}

// The bytes from `from` up to the next NUL or the end of the packet.
std::string tftp::StringAt(size_t from) const {
    if (from >= m_Length) return {};
    const auto* begin = m_Data.data() + from;
    const auto* end = m_Data.data() + m_Length;
    return std::string(begin, std::find(begin, end, 0));
}

std::string tftp::GetFileName() const {
    return SkipString(2) > m_Length ? std::string() : StringAt(2);
}

std::string tftp::GetMode() const {
    const size_t mode = SkipString(2);
    return mode > m_Length ? std::string() : StringAt(mode);
}

std::string tftp::GetErrorText() const {
    return SkipString(4) > m_Length ? std::string() : StringAt(4);
}

void tftp::SetError(uint16_t code, const std::string& message) {
    SetBlock(code);
    std::copy(message.begin(), message.end(), m_Data.begin() + 4);
    m_Data[4 + message.size()] = 0;
}

// The pairs follow the file name and mode of a request, and the opcode of anything
// else. A request whose name or mode is not ended inside the packet has no options
// and leaves the map as it was. A name given twice counts twice; the later value wins.
int tftp::GetOptions(OptionMap& options) const {
    size_t pos = 2;
    const uint16_t opcode = GetOpcode();
    if (opcode == opRRQ || opcode == opWRQ) {
        pos = SkipString(2);
        if (pos > m_Length) return 0;
        pos = SkipString(pos);
        if (pos > m_Length) return 0;
    }
    options.clear();
    int count = 0;
    while (pos < m_Length) {
        std::string name = StringAt(pos);
        pos = SkipString(pos);
        std::string value = StringAt(pos);
        pos = SkipString(pos);
        std::transform(name.begin(), name.end(), name.begin(), FoldAscii);
        options[name] = std::move(value);
        ++count;
    }
    return count;
}

size_t tftp::OackSize(const OptionMap& options) {
    size_t size = 2;
    for (const char* name : kOackOrder)
        if (auto it = options.find(name); it != options.end())
            size += it->first.size() + it->second.size() + 2;
    return size;
}

void tftp::SetOptions(const OptionMap& options) {
    size_t pos = 2;
    for (const char* name : kOackOrder) {
        const auto it = options.find(name);
        if (it == options.end()) continue;
        for (const std::string* text : {&it->first, &it->second}) {
            std::copy(text->begin(), text->end(), m_Data.begin() + static_cast<std::ptrdiff_t>(pos));
            pos += text->size();
            m_Data[pos++] = 0;
        }
    }
}

void tftp::SetLength(uint16_t length) {
    m_Length = static_cast<uint16_t>(std::min<size_t>(length, m_Data.size()));
}

std::unique_ptr<tftp> MakeErrorPacket(uint16_t code, const std::string& cp1252Message) {
    // A NUL inside would end the message early on the wire, and the record's length
    // is 16 bits: cut the message at either.
    std::string message = cp1252Message.substr(0, cp1252Message.find('\0'));
    message.resize(std::min<size_t>(message.size(), 0xFFFF - 5));
    auto packet = tftp::Allocate(static_cast<uint16_t>(tftp::ErrorSize(message)));
    packet->SetOpcode(opERROR);
    packet->SetError(code, message);
    return packet;
}

std::unique_ptr<tftp> MakeOackPacket(const OptionMap& options) {
    auto packet = tftp::Allocate(static_cast<uint16_t>(tftp::OackSize(options)));
    packet->SetOpcode(opOACK);
    packet->SetOptions(options);
    return packet;
}
