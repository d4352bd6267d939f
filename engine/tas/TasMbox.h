#pragma once
// Mailboxes of the kernel: a mailbox is any 32-bit word of the caller's, 0 when empty,
// else holding one message. The kernel keeps a record for each word it has seen (at most
// 5000, sorted by the word's address); a message written into the word directly is moved
// into the record when the kernel next looks at the word. Time-outs are in ticks; 0 waits
// without limit.
#include <cstdint>

#include "engine/GofError.h"

inline constexpr std::uint16_t kGofMboxCount = 5000;

// 6 for message 0; a word seen for the first time is set to 0 first (an old value in it is
// dropped); 5 when the mailbox already holds a message; 48 when 5000 records are in use.
GofError MboxPost(std::uint32_t* word, std::uint32_t message);
// Takes the message, waiting for one; 10 on time-out, 4 for a task that is deleted
// meanwhile, 48 when a record is needed and 5000 are in use, 18 for a null word.
GofError MboxWait(std::uint32_t* word, std::uint32_t timeoutTicks, std::uint32_t* message);
// The same without waiting; 11 when no message is there.
GofError MboxPoll(std::uint32_t* word, std::uint32_t* message);
// Forgets the records of the count words from word on (word, word + 1, ...); a waiter on
// one of them goes on waiting under a new record.
GofError MboxRemove(const std::uint32_t* word, std::uint16_t count);
// Records in use.
GofError MboxCount(std::uint16_t* count);

// Kernel start and stop: every record is forgotten.
void MboxTableInit();
void MboxTableExit();
