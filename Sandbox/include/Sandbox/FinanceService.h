#pragma once

#include <Sandbox/Lobby.h>

namespace Sandbox
{

/// The finance service: prizes that are credited as gold coins when they are collected, and a store that lists its
/// products, approves the purchase of any that it knows, and grants every receipt. Make it with `Platform::Add`, and
/// reach it through `Platform::Run` while clients are connected.
class FinanceService
{
public:
    static constexpr std::uint32_t SERVICE = 5;
    static constexpr std::int32_t UNKNOWN_PRODUCT = 3; ///< The result of a quota check that is refused.

    struct Prize
    {
        std::uint32_t id;
        std::uint32_t amount; ///< In ten-thousandths.
        std::u16string text = {};
        std::string code = Lobby::GOLD_COIN_CODE;
        bool isTaken = false;
    };

    struct Product
    {
        std::string name;
        std::int32_t priceInCents;
        std::string description = {};
        std::string code = Lobby::GOLD_COIN_CODE;
    };

    FinanceService(Platform& platform, Lobby& lobby);

    /// Sends the product list, asked for or not.
    void SendProducts(Connection& client);

    /// What each user finds waiting at the first visit.
    std::vector<Prize> welcomePrizes = {{1, 1'000'000, u"Welcome"}, {2, 250'000, u"First visit"}, {3, 5'000, u"Luck"}};
    std::vector<Product> products = {
        {"coins.100", 99, "A purse of 100 coins"},
        {"coins.600", 499, "A chest of 600 coins"},
        {"hat.red", 199, "A red hat", "01010001"},
    };

private:
    std::vector<Prize>& GetPrizes(const Connection& client);

    void TellPrizeType(Connection& client, const Frame&);
    void ListPrizes(Connection& client, const Frame&);
    void Collect(Connection& client, const Frame& request);
    void CheckQuota(Connection& client, const Frame& request) const;

    Lobby& m_lobby;
    std::map<std::string, std::vector<Prize>> m_prizes; ///< By user name.
    std::uint32_t m_lastListId = 0;
};

} // namespace Sandbox
