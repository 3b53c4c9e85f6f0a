#pragma once
#include <string>
#include <string_view>

// Rules for addresses that may come from outside (server values, friends' records, assets):
// which schemes are fetched or opened, which hosts are the loopback, where a token may go.
// Every client of the network and the browser asks these, so the rules cannot drift apart.
namespace platform::address {

// The scheme of an absolute address in lower case ("https"); empty when the text before "://"
// is not a scheme or there is none.
std::string scheme(std::string_view url);
// The scheme is http or https (any case).
bool isWebAddress(std::string_view url);
// A web address with a host, and no blanks or control characters anywhere (so it cannot be
// read as more than one argument or header).
bool isOpenable(std::string_view url);
// The host in lower case, without user, port or path; an IPv6 host keeps its brackets.
std::string host(std::string_view url);
// "localhost", "[::1]" or a dotted quad in 127.0.0.0/8.
bool isLoopbackHost(std::string_view host);
// A request carrying a session token goes over https, or over plain http to the loopback only.
// False (and why set) otherwise.
bool tokenTransportAllowed(std::string_view url, std::string* why = nullptr);

} // namespace platform::address
