// DOS memory as the test programs see it: bytes of any segment, and the chain
// of memory control blocks (MCBs) that DOS keeps in front of every block.
#pragma once

#include <stdint.h>

inline uint8_t peekByte(uint16_t segment, uint16_t offset) {
  uint8_t value;
  asm volatile("pushw %%es\n\tmovw %1, %%es\n\tmovb %%es:(%%bx), %0\n\tpopw %%es"
               : "=q"(value)
               : "r"(segment), "b"(offset)
               : "memory");
  return value;
}

inline uint16_t peekWord(uint16_t segment, uint16_t offset) {
  return static_cast<uint16_t>(peekByte(segment, offset) | peekByte(segment, offset + 1) << 8);
}

inline void pokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  asm volatile("pushw %%es\n\tmovw %0, %%es\n\tmovb %2, %%es:(%%bx)\n\tpopw %%es"
               :
               : "r"(segment), "b"(offset), "q"(value)
               : "memory");
}

// One block of the chain: its MCB's segment, 'M' (more follow) or 'Z' (the
// last), the owner's program segment prefix (0: free), its size in paragraphs.
struct MemoryBlock {
  uint16_t segment;
  uint8_t kind;
  uint16_t owner;
  uint16_t size;
};

inline MemoryBlock memoryBlockAt(uint16_t segment) {
  return MemoryBlock{segment, peekByte(segment, 0), peekWord(segment, 1), peekWord(segment, 3)};
}

// Where DOS's list of lists is (INT 21h 52h): its segment and offset.
struct ListOfLists {
  uint16_t segment;
  uint16_t offset;
};

inline ListOfLists listOfLists() {
  uint16_t list;
  uint16_t segment;
  asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %1\n\tpopw %%es"
               : "=b"(list), "=r"(segment)
               : "a"(uint16_t{0x5200})
               : "memory", "cc");
  return ListOfLists{segment, list};
}

// The first MCB, from the word before DOS's list of lists.
inline uint16_t firstMemoryBlock() {
  const ListOfLists lists = listOfLists();
  return peekWord(lists.segment, static_cast<uint16_t>(lists.offset - 2));
}

// Walks the chain into blocks (at most capacity); the count, or -1 when the
// chain is broken: a kind other than 'M' or 'Z', or no 'Z' within capacity.
inline int readMemoryChain(MemoryBlock* blocks, int capacity) {
  uint16_t segment = firstMemoryBlock();
  for (int count = 0; count < capacity; ++count) {
    MemoryBlock block = memoryBlockAt(segment);
    blocks[count] = block;
    if (block.kind == 'Z') return count + 1;
    if (block.kind != 'M') return -1;
    segment = static_cast<uint16_t>(segment + block.size + 1);
  }
  return -1;
}
