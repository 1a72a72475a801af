#pragma once
// The coin-pack store: the gold-coin shop screen, its store requests, the
// store results applied on the frame after they arrive, and redeem codes.
#include <string>

void GoldCoinListSelect(const std::string& element, bool flag);
void GoldCoinUIOnRelease(const std::string& element, bool flag);

// The platform's redeem answer: code c pays row c - 99 of ExchangeInfo.
void OnRedeemSuccess(int code);

// Registers "CBPurchaseProductState" and "OnRedeemSuccess" as platform
// callbacks.
void RegisterStoreCallbacks();
