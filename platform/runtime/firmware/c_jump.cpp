// setjmp and longjmp, by which FreeType and libpng report errors. The buffer takes the callee-saved registers, the
// stack pointer and the return address.
asm(R"(
  .section .text.jump, "ax"
  .globl _setjmp, longjmp, __longjmp_chk
_setjmp:
  mov %rbx, 0(%rdi)
  mov %rbp, 8(%rdi)
  mov %r12, 16(%rdi)
  mov %r13, 24(%rdi)
  mov %r14, 32(%rdi)
  mov %r15, 40(%rdi)
  lea 8(%rsp), %rax
  mov %rax, 48(%rdi)
  mov (%rsp), %rax
  mov %rax, 56(%rdi)
  xor %eax, %eax
  ret

longjmp:
__longjmp_chk:
  mov %esi, %eax
  cmp $1, %eax
  adc $0, %eax
  mov 0(%rdi), %rbx
  mov 8(%rdi), %rbp
  mov 16(%rdi), %r12
  mov 24(%rdi), %r13
  mov 32(%rdi), %r14
  mov 40(%rdi), %r15
  mov 48(%rdi), %rsp
  jmp *56(%rdi)
  .previous
)");
