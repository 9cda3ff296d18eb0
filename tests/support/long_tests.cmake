# Tests that take far longer than the rest under the sanitizers. CTest starts
# the costliest first, so that none of them begins when the others are
# nearly done and the run waits for it alone. A name not (or no longer)
# registered is passed over.
set_tests_properties(ProjectFileKilledSave.NoLossAndNothingLeftAfterTheNextOpen PROPERTIES COST 200)
set_tests_properties(ProjectReaders.FaultsLateInLargeFilesReadAlike PROPERTIES COST 25)
set_tests_properties(AtomicFile.KilledWriterLeavesTheFileWholeAndItsLeftoversGoAtStartUp PROPERTIES COST 20)
set_tests_properties(ProjectReaders.LargeFilesOpenedFromDiskReadAlike PROPERTIES COST 15)
set_tests_properties(SvgFiles.WorkBeyondTheBudgetIsRefusedBeforeItIsDone PROPERTIES COST 15)
set_tests_properties(CatalogCarryOver.AShutDownKilledAtAnyMomentLosesNoShop PROPERTIES COST 20)
set_tests_properties(CatalogExchange.ExportKilledAtAnyMomentLeavesNothingBeside PROPERTIES COST 100)
set_tests_properties(CatalogFiles.ShopOfPhotographsReadsBackAndExportsWholeAtAnySize PROPERTIES COST 30)
set_tests_properties(CatalogShutDownWork.ATouchedShopFileIsReadOnceMoreAtMost PROPERTIES COST 15)
